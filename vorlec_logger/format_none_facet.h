// The "none" line format: the text alone.
#pragma once

#include "format_base_facet.h"

namespace vorlec {

class FormatNoneFacet : public FormatBaseFacet {
 public:
  int log_format() const override;
  std::string build_line(const LogEntry& entry) const override;
};

}  // namespace vorlec
