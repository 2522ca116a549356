// Checks that a parsed JSON value is a document that the model can take: the five
// top-level members with their types, readable identifiers, complete records and valid
// comparison results. What the repairs after loading handle (next numbers too small,
// duplicate names, missing or extra comparison maps and pairs, null "crits", "tasks" or
// "comps", next numbers below 1) passes here.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace ordinex {

class DocumentCheck {
 public:
  // The empty text when document can be loaded, else a description of the first fault
  // found, naming the member, for example "\"crits\" -> \"c1\": \"rawrank\" must be an
  // integer from 1 to 5".
  static std::string problem(const nlohmann::ordered_json& document);
};

}  // namespace ordinex
