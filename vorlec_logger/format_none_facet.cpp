/*
 * Renders an entry's bare text; a date-time entry goes through get_full_dts(), which also moves
 * the elapsed reference.
 */
#include "format_none_facet.h"

#include "vorlec_logger/cfg.h"

namespace vorlec {

int FormatNoneFacet::log_format() const { return Cfg::log_format_none; }

std::string FormatNoneFacet::build_line(const LogEntry& entry) const {
  if (entry.is_date_time()) return get_full_dts(entry.dts);
  if (entry.is_dot()) return ".";
  return entry.text();
}

}  // namespace vorlec
