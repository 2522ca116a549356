// The project's one JSON text module: every JSON the system writes or reads goes through
// here (documents, status file, logger dumps, automation messages).
//
// Writers produce ASCII-only text: every non-ASCII character becomes \uXXXX with lower-case
// hex digits (a surrogate pair beyond the basic plane), control characters and DEL are
// escaped, members keep their stored order, and doubles follow format_double(). A string
// holding invalid UTF-8 never makes a writer fail: each maximal ill-formed part of it is
// written as U+FFFD, as the line client and the command runner decode such bytes.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlec {

// Raised for text that is not valid JSON (invalid UTF-8 included), for input nested too
// deeply, and for values that cannot be written as JSON text.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pretty form: indent 2, every member and element on its own line, "{}" and "[]" for empty
// containers, ": " after keys, no final line end.
std::string json_pretty(const nlohmann::ordered_json& value);

// One line: ", " between members and elements, ": " after keys.
std::string json_line(const nlohmann::ordered_json& value);

// One line without any blanks: "," and ":" as separators.
std::string json_compact(const nlohmann::ordered_json& value);

// Parses text as one JSON value. Throws JsonError for invalid JSON (invalid UTF-8 and NUL
// bytes included) and for arrays or objects nested deeper than max_depth: deep values
// parse but later overflow the stack of recursive code such as copies and writers.
nlohmann::ordered_json json_parse(std::string_view text, int max_depth = 256);

// Throws JsonError, naming line and column, when text holds a NUL byte. JSON text never
// does (inside strings it must be escaped), but nlohmann's parser takes a NUL byte as the
// end of its input and would accept a valid value followed by a NUL and anything else.
void reject_nul_bytes(std::string_view text);

// The shortest digits that read back as the same double; fixed notation with at least one
// fractional digit when 1e-4 <= |x| < 1e16 or x is zero ("1.0", "0.33", "-0.0"), otherwise
// mantissa, 'e', sign and at least two exponent digits ("1e-07", "1e+16"). Not-a-number
// and infinities, which JSON cannot hold, give "null".
std::string format_double(double x);

}  // namespace vorlec
