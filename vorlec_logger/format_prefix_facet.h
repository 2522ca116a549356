// The "prefix" line format: tag padded to 4, one blank, text; no time column.
#pragma once

#include "format_base_facet.h"

namespace vorlec {

class FormatPrefixFacet : public FormatBaseFacet {
 public:
  int log_format() const override;
  std::string build_line(const LogEntry& entry) const override;
};

}  // namespace vorlec
