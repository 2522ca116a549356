/*
 * Walks a loaded collection in map order and repairs its next number and its names through
 * callbacks, so the caller keeps hold of the counter and the change reporting. A malformed
 * identifier ends the program.
 */
#include "mvc_model/model_repair.h"

#include <unordered_set>

#include "mvc_model/model_support.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace ordinex::model_repair {

void fix_next_number(const Json& map, const Names& names, const std::function<int64_t()>& next,
                     const std::function<void()>& increment,
                     const std::function<void(int64_t)>& raise_to) {
  const std::string origin = std::string(names.collection) + ".check_and_fix: ";
  for (const auto& member : map.items()) {
    const std::string& id = member.key();
    const auto number = model_support::id_number(id, names.prefix);
    if (!number) svc_core::abort(origin + names.id_word + " invalid: \"" + id + "\"");
    while (next() <= *number) {
      svc_core::log->warn(origin + names.next_number + " " + std::to_string(next()) +
                          " <= " + names.id_word + " \"" + id + "\", incrementing");
      // With next() at 1, "c1000" is a gap of 999 and is closed step by step, while "c1001"
      // reaches 1000 and jumps straight to 1002.
      if (*number - next() >= kMaxWarnedSteps) {
        raise_to(*number + 1);
      } else {
        increment();
      }
    }
  }
}

void fix_duplicate_names(Json& map, const char* collection,
                         const std::function<void()>& report_change) {
  std::unordered_set<std::string> seen;
  for (auto& member : map.items()) {
    Json& record = member.value();
    std::string name = record["name"].get<std::string>();
    // The lengthened name is tested again: "A", "A", "A*" become "A", "A*", "A**", because the
    // second record has already taken "A*".
    while (seen.count(name) > 0) {
      svc_core::log->warn(std::string(collection) + ".check_and_fix: name \"" + name +
                          "\" already exists");
      name += "*";
      record["name"] = name;
      report_change();
    }
    seen.insert(std::move(name));
  }
}

}  // namespace ordinex::model_repair
