// The "none" line format: the text alone, without time or tag. A date-time entry gives
// the full "DTS ..." line and a dot entry a single "."; decoration (colour, user prefix) is
// added by the caller, as for every format. Renders on whatever thread the mode calls it.
#pragma once

#include "format_base_facet.h"

namespace vorlec {

class FormatNoneFacet : public FormatBaseFacet {
 public:
  // Cfg::log_format_none.
  int log_format() const override;
  // entry's text, "." for a dot entry, the date-time line for a date-time entry.
  std::string build_line(const LogEntry& entry) const override;
};

}  // namespace vorlec
