// The "prefix" line format: the tag padded to 4 characters, one blank and the text; no
// time column. An entry without a tag gives its text alone, a date-time entry the full
// "DTS ..." line and a dot entry a single "."; decoration is added by the caller.
#pragma once

#include "format_base_facet.h"

namespace vorlec {

class FormatPrefixFacet : public FormatBaseFacet {
 public:
  // Cfg::log_format_prefix.
  int log_format() const override;
  // "{tag padded to 4} {text}", or as described above for the other kinds of entry.
  std::string build_line(const LogEntry& entry) const override;
};

}  // namespace vorlec
