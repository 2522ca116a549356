/*
 * Turns the count of tasks that can still come first into one sentence and shows it in a label.
 * refresh() gets the sentence from line_text(), which lets settled_text() or open_text() word it;
 * an empty sentence takes the label off the grid.
 */
#include "mvc_view/best_line.h"

#include "mvc_model/model_parts.h"
#include "mvc_view/screen_host.h"

namespace ordinex {

void BestLine::init(const tk::Widget& master, int row, AutomationNames& names) {
  _row = row;
  _label = tk::Widget::create("label", master,
                              {"-text", "", "-anchor", "w", "-font", ScreenHost::font}, "best");
  names.set_name(_label, "results-best");
}

std::string BestLine::open_text(std::size_t can_be_best) {
  return std::to_string(can_be_best) + (can_be_best == 1 ? " option" : " options") +
         " can still be best";
}

// names must hold at least one entry; line_text() goes to open_text() when there is none.
std::string BestLine::settled_text(const std::vector<std::string>& names, const std::string& tail) {
  if (names.size() == 1) return names.front() + " is best " + tail;
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Two names give "A and B", three give "A, B and C".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text + " share first place " + tail;
}

std::string BestLine::line_text(const ModelParts& model) {
  if (model.tasks.num() < 2 || model.crits.num() == 0) return {};
  const BestStanding standing = BestBounds::standing(model);
  if (standing.undecided == 0) return {};
  if (standing.best.empty()) return open_text(standing.can_be_best);
  const std::vector<std::string> taskids = model.tasks.ids();
  std::vector<std::string> names;
  // The entries of standing.best are positions in the model's task order, so ids() turns them into
  // identifiers first.
  for (std::size_t t : standing.best) names.push_back(model.tasks.name_for(taskids[t]));
  return settled_text(names,
                      "whatever the " + std::to_string(standing.undecided) +
                          (standing.undecided == 1 ? " undecided pair" : " undecided pairs"));
}

void BestLine::refresh(const ModelParts& model) {
  if (!_label.valid() || !_label.exists()) return;
  const std::string text = line_text(model);
  _label.configure({"-text", text});
  if (text.empty()) {
    _label.grid_forget();
  } else {
    // Forgetting a widget also drops its grid options, so they are all given again.
    _label.grid({"-row", std::to_string(_row), "-column", "0", "-columnspan", "6", "-sticky", "w"});
  }
}

}  // namespace ordinex
