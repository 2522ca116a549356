// The "null" mode: every entry is dropped.
#pragma once

#include "mode_base_facet.h"

namespace vorlec {

class ModeNullFacet : public ModeBaseFacet {
 public:
  void log_it(LogEntry&& entry) override;
};

}  // namespace vorlec
