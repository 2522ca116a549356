// The "ut" mode (also called "mock"): entries are rendered in the caller's thread and kept
// in memory as lines without line ends, for tests to read back. Dots collect on a dot line
// that is captured when it is full or when the next ordinary line arrives.
#pragma once

#include <string>
#include <vector>

#include "mode_base_facet.h"

namespace vorlec {

class ModeUtFacet : public ModeBaseFacet {
 public:
  void log_it(LogEntry&& entry) override;
  std::vector<std::string> ut_lines() const override;
  // Empties the captured lines; the open dot line stays.
  void ut_clear() override;

 private:
  std::vector<std::string> _ut_lines;
  std::string _dot_line;
};

}  // namespace vorlec
