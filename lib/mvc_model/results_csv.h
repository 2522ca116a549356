// Comma-separated values as RFC 4180 describes them: fields separated by commas, records
// ended by CR LF (the last one too), a field enclosed in double quotes when it holds a
// comma, a double quote, a CR or a LF, and every double quote inside it doubled. Text is
// passed through unchanged, so UTF-8 in gives UTF-8 out (no byte-order mark).
#pragma once

#include <string>
#include <vector>

namespace ordinex {

class ResultsCsv {
 public:
  ResultsCsv() = delete;

  // The records as CSV text.
  static std::string text(const std::vector<std::vector<std::string>>& records);
  // One field, quoted when it must be.
  static std::string field(const std::string& value);
};

}  // namespace ordinex
