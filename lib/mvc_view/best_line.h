// The main screen's line about the best task, under the robustness lines: while pairs are
// undecided, "{name} is best whatever the {r} undecided pairs" once the best is certain
// (or "{A} and {B} share first place whatever the {r} undecided pairs"), else "{k} options
// can still be best". With every pair decided (or fewer than two tasks, or no criteria)
// the line is not shown. Also holds the texts of the "Find the best" screen's status line.
#pragma once

#include <string>
#include <vector>

#include "mvc_model/best_bounds.h"
#include "mvc_view/automation_names.h"
#include "tk_layer.h"

namespace ordinex {

class ModelParts;

class BestLine {
 public:
  BestLine() = default;
  BestLine(const BestLine&) = delete;
  BestLine& operator=(const BestLine&) = delete;

  // Makes the label in master at grid row `row` ("results-best"); not gridded until shown.
  void init(const tk::Widget& master, int row, AutomationNames& names);
  // Counts again for the model's current state.
  void refresh(const ModelParts& model);
  const tk::Widget& label() const { return _label; }

  // "{k} options can still be best", "1 option can still be best".
  static std::string open_text(std::size_t can_be_best);
  // "{A} is best" or "{A} and {B} share first place" (three or more: "{A}, {B} and {C}
  // share first place"), followed by tail.
  static std::string settled_text(const std::vector<std::string>& names, const std::string& tail);
  // The main screen's line; empty when it is not shown.
  static std::string line_text(const ModelParts& model);

 private:
  tk::Widget _label;
  int _row = 0;
};

}  // namespace ordinex
