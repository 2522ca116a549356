// The two repairs that criteria and tasks share after a document is loaded: raising the
// next identifier number past every identifier in use, and making names unique by
// appending "*". Each writes one warning per repair step and reports each change.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace ordinex::model_repair {

using Json = nlohmann::ordered_json;

// Texts of one collection's warnings, e.g. {"crits", "next_crit_id", "critid", 'c'}.
struct Names {
  const char* collection;
  const char* next_number;
  const char* id_word;
  char prefix;
};

// Gaps of more steps than this between the next number and an identifier (only a hand-
// edited file has them) are closed in one step with one warning instead of one per step.
inline constexpr int64_t kMaxWarnedSteps = 1000;

// For each identifier of map in order: while next() is not above its number, warns
// "{collection}.check_and_fix: {next_number} {n} <= {id_word} \"{id}\", incrementing" and
// raises the number by one through increment(). raise_to(number) closes a large gap.
void fix_next_number(const Json& map, const Names& names, const std::function<int64_t()>& next,
                     const std::function<void()>& increment,
                     const std::function<void(int64_t)>& raise_to);

// Walks the records in order: while a record's name was seen before, warns
// "{collection}.check_and_fix: name \"{name}\" already exists", appends "*" and calls
// report_change(); then remembers the name it ends with.
void fix_duplicate_names(Json& map, const char* collection,
                         const std::function<void()>& report_change);

}  // namespace ordinex::model_repair
