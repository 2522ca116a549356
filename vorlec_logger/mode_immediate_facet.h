// The "immediate" mode: each entry is rendered and written to standard output at once, in
// the caller's thread, and flushed. Always standard output, even when a path was given.
// "←" (U+2190) in a line is written as ESC, so callers can put escape sequences in text.
#pragma once

#include <string_view>

#include "mode_base_facet.h"

namespace vorlec {

class ModeImmediateFacet : public ModeBaseFacet {
 public:
  void log_it(LogEntry&& entry) override;
  void save() override;

 private:
  static void _write_flushed(std::string_view text);
};

}  // namespace vorlec
