/*
 * Walks a parsed JSON document from the outside in and answers with a text for the first fault it
 * meets, or the empty text. The helpers share that convention, so a caller passes a non-empty
 * result straight up, adding the path to the faulty record in front. Presence and type are tested
 * before a value is used, and the later steps lean on the earlier ones having passed. No state is
 * kept and the document is not changed.
 */
#include "document_check.h"

#include "model_support.h"

namespace ordinex {

namespace {

using Json = nlohmann::ordered_json;
using model_support::id_number;
using model_support::kMaxIdNumber;
using model_support::kMaxNextNumber;

// Dumping as a JSON string adds the quotes and escapes quotes and control characters inside an
// identifier, so the message stays readable. The text must be valid UTF-8, as dump throws
// otherwise.
std::string quoted(const std::string& text) { return Json(text).dump(); }

// Whether value is an integer (from either of nlohmann's integer types) within [low, high].
bool integer_within(const Json& value, int64_t low, int64_t high) {
  // A float is refused even when its value is whole: 3.0 does not pass for 3.
  if (!value.is_number_integer()) return false;
  // Unsigned values are compared as unsigned, because one above the int64_t maximum, such as 2^63,
  // would turn negative in the conversion below. The cast of high needs high to be 0 or more.
  if (value.is_number_unsigned()) {
    const uint64_t number = value.get<uint64_t>();
    return low <= 0 ? number <= static_cast<uint64_t>(high)
                    : number >= static_cast<uint64_t>(low) && number <= static_cast<uint64_t>(high);
  }
  const int64_t number = value.get<int64_t>();
  return number >= low && number <= high;
}

// A next number below 1 is refused here: the repair after loading could only end the
// program on it, and a damaged file must never do that.
std::string next_number_problem(const Json& document, const char* key) {
  const auto value = document.find(key);
  if (value == document.end()) return std::string("member \"") + key + "\" missing";
  if (!integer_within(*value, 1, kMaxNextNumber)) {
    return std::string("\"") + key + "\" must be an integer from 1 to " +
           std::to_string(kMaxNextNumber);
  }
  return "";
}

std::string criterion_problem(const Json& record) {
  if (!record.is_object()) return "must be an object";
  // The presence test must come first: operator[] on a const object has undefined behaviour for a
  // missing key.
  if (!record.contains("name") || !record["name"].is_string()) {
    return "\"name\" must be a string";
  }
  const auto rawrank = record.find("rawrank");
  if (rawrank == record.end() || !integer_within(*rawrank, 1, 5)) {
    return "\"rawrank\" must be an integer from 1 to 5";
  }
  // "rank" and "context" may be absent, but a null in their place is refused.
  if (record.contains("rank") && !record["rank"].is_number()) return "\"rank\" must be a number";
  if (record.contains("context") && !record["context"].is_string()) {
    return "\"context\" must be a string";
  }
  return "";
}

std::string task_problem(const Json& record) {
  if (!record.is_object()) return "must be an object";
  if (!record.contains("name") || !record["name"].is_string()) {
    return "\"name\" must be a string";
  }
  return "";
}

// A table of records: an object whose keys are identifiers with the prefix and whose
// records pass record_problem. Null is refused too: the repair could not mend it.
template <typename RecordCheck>
std::string table_problem(const Json& table, const char* key, char prefix,
                          RecordCheck record_problem) {
  if (!table.is_object()) return std::string("\"") + key + "\" must be an object";
  for (const auto& [id, record] : table.items()) {
    const std::string where = std::string("\"") + key + "\" -> " + quoted(id);
    if (!id_number(id, prefix)) {
      return where + ": identifier must be \"" + prefix + "\" followed by a number from 0 to " +
             std::to_string(kMaxIdNumber);
    }
    const std::string fault = record_problem(record);
    if (!fault.empty()) return where + ": " + fault;
  }
  return "";
}

std::string comparisons_problem(const Json& comps) {
  if (!comps.is_object()) return "\"comps\" must be an object";
  for (const auto& [critid, pairs] : comps.items()) {
    const std::string where = "\"comps\" -> " + quoted(critid);
    if (!pairs.is_object()) return where + ": must be an object";
    for (const auto& [compid, result] : pairs.items()) {
      // The integer test keeps out 1.0, which would compare equal to 1.
      const bool valid =
          result.is_null() || (result.is_number_integer() && (result == 0 || result == 1));
      // The identifiers of criteria and pairs are not checked here, just quoted to show where the
      // bad result sits.
      if (!valid) return where + " -> " + quoted(compid) + ": result must be 0, 1 or null";
    }
  }
  return "";
}

}  // namespace

std::string DocumentCheck::problem(const Json& document) {
  if (!document.is_object()) return "the document must be a JSON object";
  for (const char* key : {"next_task_id", "next_crit_id"}) {
    const std::string fault = next_number_problem(document, key);
    if (!fault.empty()) return fault;
  }
  // Presence is settled here so that the const lookups below are defined; a null member gets past
  // this loop and fails the object test of its table.
  for (const char* key : {"crits", "tasks", "comps"}) {
    if (!document.contains(key)) return std::string("member \"") + key + "\" missing";
  }
  // Each later check runs only while fault is empty, so a fault in "crits" hides one in "tasks" or
  // "comps".
  std::string fault = table_problem(document["crits"], "crits", 'c', criterion_problem);
  if (fault.empty()) fault = table_problem(document["tasks"], "tasks", 't', task_problem);
  if (fault.empty()) fault = comparisons_problem(document["comps"]);
  return fault;
}

}  // namespace ordinex
