/*
 * Gives the model its shared helpers for identifiers, pair names, rounding, message texts and
 * direct access to ordered JSON objects. Pair names are built and sorted by plain character order,
 * so compid_of() and expected_compids() agree on which task stands left. The member helpers work
 * on the object's underlying vector of key and value pairs, which keeps insertion order.
 */
#include "model_support.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace ordinex::model_support {

namespace {

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_taskid(std::string_view text) {
  return text.size() >= 2 && text[0] == 't' && all_digits(text.substr(1));
}

std::string quoted(const std::string& text) {
  // Double quotes are used only when the text holds a single quote and no double one; with both
  // present, the single quotes inside are escaped.
  const bool use_double =
      text.find('\'') != std::string::npos && text.find('"') == std::string::npos;
  const char quote = use_double ? '"' : '\'';
  std::string out(1, quote);
  for (char c : text) {
    if (c == quote || c == '\\') out += '\\';
    out += c;
  }
  out += quote;
  return out;
}

}  // namespace

std::optional<int64_t> id_number(std::string_view id, char prefix) {
  // At most 16 digits remain after the prefix, so the number fits int64_t and from_chars cannot
  // overflow.
  if (id.size() < 2 || id.size() > 17 || id[0] != prefix) return std::nullopt;
  std::string_view digits = id.substr(1);
  if (!all_digits(digits)) return std::nullopt;
  int64_t number = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (number > kMaxIdNumber) return std::nullopt;
  return number;
}

bool split_compid(std::string_view compid, std::size_t& left_len) {
  const std::size_t dash = compid.find('-');
  if (dash == std::string_view::npos) return false;
  // A second dash fails the digit test on the right part. The order of the two tasks is not
  // checked, so "t2-t1" splits too.
  if (!is_taskid(compid.substr(0, dash)) || !is_taskid(compid.substr(dash + 1))) return false;
  left_len = dash;
  return true;
}

std::string compid_of(const std::string& a, const std::string& b) {
  return a < b ? a + "-" + b : b + "-" + a;
}

std::vector<std::string> expected_compids(std::vector<std::string> taskids) {
  // Character order puts "t10" before "t2": t1, t2 and t10 yield t1-t10, t1-t2, t10-t2.
  std::sort(taskids.begin(), taskids.end());
  std::vector<std::string> compids;
  if (taskids.size() > 1) compids.reserve(taskids.size() * (taskids.size() - 1) / 2);
  for (std::size_t i = 0; i < taskids.size(); ++i) {
    for (std::size_t j = i + 1; j < taskids.size(); ++j) {
      compids.push_back(taskids[i] + "-" + taskids[j]);
    }
  }
  return compids;
}

double round2(double x) {
  if (!std::isfinite(x)) return x;
  // Correctly rounded fixed formatting with 2 decimals, then back to the nearest double.
  char text[400];
  // The largest double has 309 digits before the point, so with sign and decimals it fits the 400
  // characters.
  auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, 2);
  double rounded = x;
  std::from_chars(text, written.ptr, rounded);
  return rounded;
}

int score_of(double v) {
  const double product = round2(v) * 100.0;
  if (std::isnan(product)) return 0;
  // Infinities pass through round2() unchanged and are clamped here, since casting an out-of-range
  // double to int is undefined.
  if (product >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (product <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(product);
}

std::string quoted_list(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoted(texts[i]);
  }
  return out + "]";
}

Json* find_member(Json& object, const std::string& key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

const Json* find_member(const Json& object, const std::string& key) {
  return find_member(const_cast<Json&>(object), key);
}

void append_member(Json& object, std::string key, Json value) {
  // No search for an existing key is made, so the caller must know it is absent. Growth can move
  // the members and invalidate pointers from find_member().
  object.get_ref<Json::object_t&>().emplace_back(std::move(key), std::move(value));
}

void erase_members(Json& object, const std::function<bool(const std::string&)>& drop) {
  auto& members = object.get_ref<Json::object_t&>();
  // Rebuilding in one pass keeps the order and avoids shifting the tail at each removal.
  Json::object_t kept;
  kept.reserve(members.size());
  for (auto& member : members) {
    if (!drop(member.first)) kept.emplace_back(member.first, std::move(member.second));
  }
  members.swap(kept);
}

}  // namespace ordinex::model_support
