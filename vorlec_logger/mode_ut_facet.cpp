/*
 * Filters and renders in the caller's thread, holding _lock from rendering to storage so that
 * concurrent calls cannot mix up the open dot line.
 */
#include "mode_ut_facet.h"

#include "vorlec_logger/cfg.h"

namespace vorlec {

void ModeUtFacet::log_it(LogEntry&& entry) {
  if (!is_written(entry)) return;
  Cfg& c = cfg();
  std::lock_guard guard(_lock);
  std::string line = render(entry);
  if (entry.is_dot()) {
    if (c.dots >= c.max_dots) {
      _ut_lines.push_back(std::move(_dot_line));
      // A moved-from string has an unspecified value, so it is cleared before reuse.
      _dot_line.clear();
      c.dots = 0;
    }
    _dot_line += line;
    ++c.dots;
    return;
  }
  if (c.dots != 0) {
    _ut_lines.push_back(std::move(_dot_line));
    _dot_line.clear();
    c.dots = 0;
  }
  _ut_lines.push_back(std::move(line));
}

std::vector<std::string> ModeUtFacet::ut_lines() const {
  std::lock_guard guard(_lock);
  return _ut_lines;
}

void ModeUtFacet::ut_clear() {
  std::lock_guard guard(_lock);
  _ut_lines.clear();
}

}  // namespace vorlec
