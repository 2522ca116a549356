/*
 * Keeps a button's state and its tooltip in step with the model. refresh() stores a reason text,
 * where an empty text means enabled. The pointer bindings set by init() read that same text later,
 * so the state and the tip come from one value.
 */
#include "mvc_view/find_best_button.h"

#include <utility>

#include "mvc_model/model_parts.h"

namespace ordinex {

void FindBestButton::init(const tk::Widget& master, int row, int column, AutomationNames& names,
                          std::function<void()> action) {
  _button = tk::Widget::create("button", master, {"-text", "Find the best..."}, "best");
  _tip.emplace(_button, names, "results-find-best-tip");
  _button.set_command(std::move(action));
  _button.grid({"-row", std::to_string(row), "-column", std::to_string(column), "-sticky", "w"});
  names.set_name(_button, "results-find-best");
  _button.bind("<Enter>", [this](const tk::Args&) {
    show_tip();
    return std::string();
  });
  _button.bind("<Leave>", [this](const tk::Args&) {
    if (_tip) _tip->hide();
    return std::string();
  });
}

std::string FindBestButton::disabled_reason(const ModelParts& model) {
  if (model.tasks.num() < 2) return "Finding the best needs at least two tasks";
  if (model.crits.num() == 0) return "Finding the best needs at least one criterion";
  return {};
}

void FindBestButton::refresh(const ModelParts& model) {
  // Before init(), or once the window is gone, there is nothing to configure.
  if (!_button.valid() || !_button.exists()) return;
  _reason = disabled_reason(model);
  _button.configure({"-state", _reason.empty() ? "normal" : "disabled"});
  // A tip still up from the disabled state would otherwise stay over a button that now works.
  if (_reason.empty() && _tip) _tip->hide();
}

void FindBestButton::show_tip() {
  if (_reason.empty() || !_tip) return;
  // Under the button, a little in from its left edge.
  _tip->show(_reason, _button.winfo_int("rootx") - 2,
             _button.winfo_int("rooty") + _button.winfo_int("height") - 8);
}

}  // namespace ordinex
