// Name paths of the program's widgets, shared by the end-to-end journeys and the README
// guide's screenshot driver.
#pragma once

#include <string>

#include "gantrel/harness/gantrel_harness.h"

namespace ordinex::e2e {

using gantrel::NamePath;

NamePath main_path(const std::string& name);        // root/main/{name}
NamePath results_path(const std::string& name);     // root/main/results/{name}
NamePath task_table_path(const std::string& name);  // .../results/tasktable/{name}
NamePath criteria_path(const std::string& name);    // root/criteria/{name}
NamePath crit_table_path(const std::string& name);  // root/criteria/crittable/{name}
NamePath compare_path(const std::string& name);     // root/compare/compare-subframe/{name}
NamePath compare_row_path(int r);                   // .../scroll-frame/compare-{r}
NamePath ask_path(const std::string& name);         // root/compare/compare-ask/{name}

}  // namespace ordinex::e2e
