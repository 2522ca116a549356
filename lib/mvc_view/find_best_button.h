// The main screen's "Find the best..." button ("results-find-best"). With fewer than two
// tasks or no criteria it is disabled, and a tooltip ("results-find-best-tip") says why
// while the pointer rests on it.
#pragma once

#include <functional>
#include <string>

#include "mvc_view/automation_names.h"
#include "tk_layer.h"

namespace ordinex {

class ModelParts;

class FindBestButton {
 public:
  FindBestButton() = default;
  ~FindBestButton();
  FindBestButton(const FindBestButton&) = delete;
  FindBestButton& operator=(const FindBestButton&) = delete;

  // Makes the button in master at the grid cell; action runs on a press.
  void init(const tk::Widget& master, int row, int column, AutomationNames& names,
            std::function<void()> action);
  // Enables or disables the button for the model's state.
  void refresh(const ModelParts& model);

  // Why the button is disabled; empty when it is not.
  static std::string disabled_reason(const ModelParts& model);
  const std::string& reason() const { return _reason; }
  const tk::Widget& button() const { return _button; }

 private:
  void show_tip();
  void hide_tip();

  AutomationNames* _names = nullptr;
  tk::Widget _button, _tip, _tip_label;
  std::string _reason;
};

}  // namespace ordinex
