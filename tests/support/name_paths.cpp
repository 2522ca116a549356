/*
 * Each function spells out its whole path from the root widget down, so renaming or re-nesting a
 * frame means changing every path here that passes through it; whether such a widget exists is not
 * looked at.
 */
#include "name_paths.h"

namespace ordinex::e2e {

NamePath main_path(const std::string& name) { return {"root", "main", name}; }
NamePath results_path(const std::string& name) { return {"root", "main", "results", name}; }
NamePath task_table_path(const std::string& name) {
  return {"root", "main", "results", "tasktable", name};
}
NamePath criteria_path(const std::string& name) { return {"root", "criteria", name}; }
NamePath crit_table_path(const std::string& name) {
  return {"root", "criteria", "crittable", name};
}
NamePath compare_path(const std::string& name) {
  return {"root", "compare", "compare-subframe", name};
}
// r goes into the last name unchanged, so row 3 ends in "compare-3".
NamePath compare_row_path(int r) {
  return {"root",
          "compare",
          "compare-subframe",
          "scroll",
          "scroll-canvas",
          "scroll-frame",
          "compare-" + std::to_string(r)};
}
NamePath ask_path(const std::string& name) { return {"root", "compare", "compare-ask", name}; }

}  // namespace ordinex::e2e
