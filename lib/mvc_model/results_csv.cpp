/*
 * Turns rows of strings into CSV text, passing each cell through the quoting step before it joins
 * one growing string.
 */
#include "results_csv.h"

namespace ordinex {

std::string ResultsCsv::field(const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
    // Doubles an inner quote: a"b comes out as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string ResultsCsv::text(const std::vector<std::vector<std::string>>& records) {
  std::string csv;
  for (const auto& record : records) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (i > 0) csv += ',';
      csv += field(record[i]);
    }
    csv += "\r\n";
  }
  return csv;
}

}  // namespace ordinex
