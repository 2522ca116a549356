/*
 * Puts the padded tag before the text, after settling date-time and dot entries, whose output does
 * not use the tag.
 */
#include "format_prefix_facet.h"

#include "vorlec_logger/cfg.h"

namespace vorlec {

int FormatPrefixFacet::log_format() const { return Cfg::log_format_prefix; }

std::string FormatPrefixFacet::build_line(const LogEntry& entry) const {
  if (entry.is_date_time()) return get_full_dts(entry.dts);
  if (entry.is_dot()) return ".";
  if (!entry.prefix) return entry.text();
  return tag(entry) + ' ' + entry.text();
}

}  // namespace vorlec
