/*
 * Builds the circular triad text from the model's current answers and puts it in a label. The text
 * is worked out anew at each refresh, and init must come first for it to be shown.
 */
#include "mvc_view/triad_lines.h"

#include "model.h"
#include "mvc_model/circular_triads.h"
#include "mvc_model/criterion_answers.h"
#include "mvc_view/screen_host.h"

namespace ordinex {

void TriadLines::init(const tk::Widget& master, int row, AutomationNames& names) {
  _label = tk::Widget::create(
      "label", master, {"-text", "", "-anchor", "w", "-justify", "left", "-font", ScreenHost::font},
      "tri");
  _label.grid({"-row", std::to_string(row), "-column", "0", "-columnspan", "6", "-sticky", "w"});
  names.set_name(_label, "results-triads");
}

std::string TriadLines::text(const Model& model) {
  std::string text;
  const std::vector<std::string> taskids = model.tasks.ids();
  for (const std::string& critid : model.crits.ids()) {
    // Each criterion is counted on its own over the same task list, so answers under different
    // criteria never combine into a triad.
    const int64_t triads = CircularTriads::count(
        CriterionAnswers::from_map(taskids, model.comps.comps_for_crit(critid)));
    if (triads == 0) continue;
    if (!text.empty()) text += "\n";
    text += model.crits.name_for(critid) + ": " + std::to_string(triads) +
            (triads == 1 ? " circular triad" : " circular triads");
  }
  return text;
}

void TriadLines::refresh(const Model& model) {
  // Does nothing before init or once the label is destroyed.
  if (!_label.valid() || !_label.exists()) return;
  _label.configure({"-text", text(model)});
}

}  // namespace ordinex
