// The main screen's "Find the best..." button ("results-find-best"). With fewer than two
// tasks or no criteria it is disabled, and a tooltip ("results-find-best-tip") says why
// while the pointer rests on it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "mvc_view/automation_names.h"
#include "mvc_view/tooltip.h"
#include "tk_layer.h"

namespace ordinex {

class ModelParts;

class FindBestButton {
 public:
  FindBestButton() = default;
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

  tk::Widget _button;
  // Made with each button: its window goes with the button.
  std::optional<Tooltip> _tip;
  std::string _reason;
};

}  // namespace ordinex
