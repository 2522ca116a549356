// A logger for tests that keeps every line in memory ("ut" mode) so that a test can look
// for the lines the harness wrote.
#pragma once

#include <string>

#include "vorlec_logger/logger.h"

namespace gantrel::testing {

class LogCapture {
 public:
  // Loggers are never deleted; one per test process is plenty.
  LogCapture() : _logger(new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut")) {}

  vorlec::VorlecLogger* logger() const { return _logger; }

  // Whether some line written so far ends with `text` (lines start with a time stamp).
  bool has_line(const std::string& text) const {
    for (const std::string& line : _logger->ut_lines())
      if (line.size() >= text.size() &&
          line.compare(line.size() - text.size(), text.size(), text) == 0)
        return true;
    return false;
  }

 private:
  vorlec::VorlecLogger* _logger;
};

}  // namespace gantrel::testing
