// The line under the robustness lines of the results area that names every criterion whose
// answers still hold circular triads: "{criterion}: {k} circular triads" ("1 circular
// triad"), one line each in the model's criterion order; empty when every criterion's
// answers agree. Automation name "results-triads".
#pragma once

#include <string>

#include "mvc_view/automation_names.h"
#include "tk_layer.h"

namespace ordinex {

class Model;

class TriadLines {
 public:
  // Makes the label in master at grid row `row`, named through names.
  void init(const tk::Widget& master, int row, AutomationNames& names);
  void refresh(const Model& model);

  // The text for the model as it is now.
  static std::string text(const Model& model);

 private:
  tk::Widget _label;
};

}  // namespace ordinex
