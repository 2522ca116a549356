// Parses JSON text into an ordered_json in time linear in the size of the text.
// nlohmann's own ordered_json parser looks up every key of an object in a vector, which
// makes an object of n members cost n^2/2 string comparisons (a document's comparison map
// of 300 tasks has 44,850 members: over a second per map). This reader appends members
// directly and indexes the keys of large objects while they are open. Semantics follow
// nlohmann: a repeated key keeps its first position and takes the last value.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace ordinex {

class OrderedJsonReader {
 public:
  // Throws vorlec::JsonError, with a message beginning "invalid JSON: ", for text that is
  // not valid JSON (invalid UTF-8 and NUL bytes included), for numbers beyond the range of
  // a double, and for arrays or objects nested deeper than max_depth.
  static nlohmann::ordered_json parse(std::string_view text, int max_depth = 256);
};

}  // namespace ordinex
