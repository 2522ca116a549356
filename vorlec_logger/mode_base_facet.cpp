/*
 * Swaps in a format object built before _lock is taken and renders through it, so set_log_it_fn()
 * must run before render().
 */
#include "mode_base_facet.h"

#include "vorlec_logger/cfg.h"

namespace vorlec {

void ModeBaseFacet::set_log_it_fn() {
  auto format = FormatBaseFacet::make(cfg().log_format);
  std::lock_guard guard(_lock);
  _format = std::move(format);
}

std::string ModeBaseFacet::render(const LogEntry& entry) const {
  return _format->add_color_user_pfx(entry, _format->build_line(entry));
}

}  // namespace vorlec
