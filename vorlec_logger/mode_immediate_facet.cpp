/*
 * Writes each entry to stdout within the logging call, under _lock. The dot count in the shared
 * Cfg tells whether a line of dots is still open and must be ended before other text.
 */
#include "mode_immediate_facet.h"

#include <cstdio>

#include "vorlec_logger/cfg.h"

namespace vorlec {

namespace {

std::string arrows_replaced_by_esc(const std::string& line) {
  static constexpr std::string_view kArrow = "\xE2\x86\x90";
  std::string out;
  out.reserve(line.size());
  std::size_t begin = 0;
  for (auto pos = line.find(kArrow); pos != std::string::npos; pos = line.find(kArrow, begin)) {
    out.append(line, begin, pos - begin);
    out += '\x1b';
    begin = pos + kArrow.size();
  }
  out.append(line, begin);
  return out;
}

}  // namespace

void ModeImmediateFacet::log_it(LogEntry&& entry) {
  // Tested first, so a suppressed entry leaves an open line of dots as it is.
  if (!is_written(entry)) return;
  Cfg& c = cfg();
  std::lock_guard guard(_lock);
  std::string line = render(entry);
  if (entry.is_dot()) {
    // With max_dots at 25, the 26th dot finds 25 counted, ends the line and becomes the first dot
    // of the next.
    if (c.dots >= c.max_dots) {
      _write_flushed("\n");
      c.dots = 0;
    }
    _write_flushed(line);
    ++c.dots;
  } else {
    if (c.dots != 0) {
      _write_flushed("\n");
      c.dots = 0;
    }
    line = arrows_replaced_by_esc(line);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  c.flush_all();
}

void ModeImmediateFacet::save() { cfg().flush_all(); }

void ModeImmediateFacet::_write_flushed(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace vorlec
