// The "elapsed" line format (the default): "mm:ss.mmm", one blank, tag padded to 4, one
// blank, text. The elapsed reference (cfg.start_time) restarts at the first entry after
// a construction and whenever an hour or more has passed.
#pragma once

#include "format_base_facet.h"

namespace vorlec {

class FormatElapsedFacet : public FormatBaseFacet {
 public:
  int log_format() const override;
  std::string build_line(const LogEntry& entry) const override;
  // Ten blanks (the empty time column and its separator), then the date-time text.
  std::string get_full_dts(double dts) const override;

  // The 9-character time column for dts, moving the reference when it is an hour old.
  static std::string elapsed_column(double dts);
};

}  // namespace vorlec
