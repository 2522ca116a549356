// Checks that a parsed JSON value is a document that the model can take: the five
// top-level members with their types, readable identifiers, complete records and valid
// comparison results. What the repairs after loading mend (next numbers too small for the
// identifiers in use, duplicate names, missing or extra comparison maps and pairs) passes
// here; whatever the repair could not mend (next numbers below 1, null "crits", "tasks" or
// "comps") is refused, so that no file ever reaches one of the model's aborts.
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
