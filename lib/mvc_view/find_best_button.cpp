#include "mvc_view/find_best_button.h"

#include <utility>

#include "mvc_model/model_parts.h"

namespace ordinex {

FindBestButton::~FindBestButton() {
  if (_tip.valid() && tk::Interp::exists() && _tip.exists()) _tip.destroy();
}

void FindBestButton::init(const tk::Widget& master, int row, int column, AutomationNames& names,
                          std::function<void()> action) {
  _names = &names;
  // A new results area: the tooltip went with the old button.
  _tip = tk::Widget();
  _tip_label = tk::Widget();
  _button = tk::Widget::create("button", master, {"-text", "Find the best..."}, "best");
  _button.set_command(std::move(action));
  _button.grid({"-row", std::to_string(row), "-column", std::to_string(column), "-sticky", "w"});
  names.set_name(_button, "results-find-best");
  _button.bind("<Enter>", [this](const tk::Args&) {
    show_tip();
    return std::string();
  });
  _button.bind("<Leave>", [this](const tk::Args&) {
    hide_tip();
    return std::string();
  });
}

std::string FindBestButton::disabled_reason(const ModelParts& model) {
  if (model.tasks.num() < 2) return "Finding the best needs at least two tasks";
  if (model.crits.num() == 0) return "Finding the best needs at least one criterion";
  return {};
}

void FindBestButton::refresh(const ModelParts& model) {
  if (!_button.valid() || !_button.exists()) return;
  _reason = disabled_reason(model);
  _button.configure({"-state", _reason.empty() ? "normal" : "disabled"});
  if (_reason.empty()) hide_tip();
}

void FindBestButton::show_tip() {
  if (_reason.empty()) return;
  auto& interp = tk::Interp::get();
  if (!_tip.valid() || !_tip.exists()) {
    _tip = tk::Widget::create("toplevel", _button, {"-borderwidth", "1", "-background", "black"},
                              "tip");
    interp.call({"wm", "overrideredirect", _tip.path(), "1"});
    _tip_label =
        tk::Widget::create("label", _tip, {"-background", "lightyellow", "-justify", "left"});
    _tip_label.pack();
    if (_names) _names->set_name(_tip_label, "results-find-best-tip");
  }
  _tip_label.configure({"-text", _reason});
  const int x = _button.winfo_int("rootx") + 10;
  const int y = _button.winfo_int("rooty") + _button.winfo_int("height") + 4;
  interp.call({"wm", "geometry", _tip.path(), "+" + std::to_string(x) + "+" + std::to_string(y)});
  interp.call({"wm", "deiconify", _tip.path()});
  interp.call({"raise", _tip.path()});
}

void FindBestButton::hide_tip() {
  if (_tip.valid() && _tip.exists()) tk::Interp::get().call({"wm", "withdraw", _tip.path()});
}

}  // namespace ordinex
