// Small helpers shared by the decision model: identifier numbers, comparison identifiers,
// rounding to 2 decimals, scores, appending to and filtering ordered JSON objects without
// the linear key search of nlohmann's ordered map.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ordinex::model_support {

using Json = nlohmann::ordered_json;

// The largest next number a document holds: 2^53 - 1, the largest integer that every
// JSON reader keeps exactly. Whatever the program writes it reads again: identifiers
// stay below it, so the repair can always raise the next number past them, and no task
// or criterion is added once the next number has reached it.
inline constexpr int64_t kMaxNextNumber = (int64_t{1} << 53) - 1;
// Identifier numbers above this are refused when a document is read.
inline constexpr int64_t kMaxIdNumber = kMaxNextNumber - 1;

// The number of an identifier that is `prefix` followed by 1 to 16 decimal digits and is
// at most kMaxIdNumber; none for anything else.
std::optional<int64_t> id_number(std::string_view id, char prefix);

// The positions of the two task identifiers of a "t{digits}-t{digits}" comparison
// identifier: true and the length of the left one (the right one starts two further).
bool split_compid(std::string_view compid, std::size_t& left_len);

// The comparison identifier of two task identifiers: the one first in plain character
// order on the left.
std::string compid_of(const std::string& a, const std::string& b);

// Every comparison identifier that n tasks give, sorted task identifiers i < j, i outer.
std::vector<std::string> expected_compids(std::vector<std::string> taskids);

// The exact value of x rounded to the nearest multiple of 0.01 (ties to even), read back
// as the nearest double.
double round2(double x);

// round2(v) times 100 in double precision, truncated toward zero; saturates instead of
// overflowing for values that no real document gives.
int score_of(double v);

// ['a', 'b'] with each text quoted as a readable literal (double quotes for a text that
// holds a single quote and no double quote).
std::string quoted_list(const std::vector<std::string>& texts);

// The member key of object; null when object is not an object or has no such member.
Json* find_member(Json& object, const std::string& key);
const Json* find_member(const Json& object, const std::string& key);

// Appends key/value to an object whose caller knows the key is absent (no key search).
void append_member(Json& object, std::string key, Json value);

// Removes every member for which drop(key) is true, in one pass, keeping the order.
void erase_members(Json& object, const std::function<bool(const std::string&)>& drop);

}  // namespace ordinex::model_support
