// The "null" mode: every entry is dropped at once, on the caller's thread. Nothing is
// written, kept or queued, so save and the logger's shutdown have nothing to do, and
// ut_lines stays empty. Used where a logger must exist but its lines are not wanted
// (fuzzing, benchmarks).
#pragma once

#include "mode_base_facet.h"

namespace vorlec {

class ModeNullFacet : public ModeBaseFacet {
 public:
  // Drops entry.
  void log_it(LogEntry&& entry) override;
};

}  // namespace vorlec
