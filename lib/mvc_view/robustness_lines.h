// The two lines under the task table that say how sure the ranking is: the share of weight
// settings under which the first row's task (or the tasks sharing first place) is first
// ("results-robust") and the smallest single weight change that alters the winner
// ("results-flip"); before any pair is decided, one line asking for comparisons. A count small
// enough for one frame is made at once; a larger one runs off the GUI thread, the lines show "…"
// meanwhile, and a count that a newer change has made stale is dropped.
#pragma once

#include <string>
#include <vector>

#include "mvc_model/weight_robustness.h"
#include "mvc_view/automation_names.h"
#include "mvc_view/latest_job.h"
#include "tk_layer.h"

namespace ordinex {

class Model;

class RobustnessLines {
 public:
  // Steps (settings x tasks x criteria) counted on the GUI thread; a few milliseconds.
  static constexpr int64_t kInlineWork = 1'000'000;
  static constexpr const char* kPending = "\xe2\x80\xa6";  // "…"

  RobustnessLines() = default;
  RobustnessLines(const RobustnessLines&) = delete;
  RobustnessLines& operator=(const RobustnessLines&) = delete;

  // Makes the two labels in master, at grid rows row and row + 1, named through names.
  void init(const tk::Widget& master, int row, AutomationNames& names);
  // Counts again for the model's current state, tasks in the given order (the table's).
  void refresh(const Model& model, const std::vector<std::string>& order);

 private:
  void show(const WeightRobustness::Lines& lines);

  tk::Widget _robust;
  tk::Widget _flip;
  LatestJob _job;  // last member: stopped first, before the labels' handles go
};

}  // namespace ordinex
