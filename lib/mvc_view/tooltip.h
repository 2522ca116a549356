// A small undecorated window that shows a text (a name cut short where it stands) beside
// the pointer while the pointer is over a widget. Made on first use in the given parent;
// its label carries the automation name given.
#pragma once

#include <functional>
#include <string>

#include "mvc_view/automation_names.h"
#include "tk_layer.h"

namespace ordinex {

class Tooltip {
 public:
  // parent and names must outlive the tooltip; the window goes with parent.
  Tooltip(const tk::Widget& parent, AutomationNames& names, std::string label_name)
      : _parent(parent), _names(names), _label_name(std::move(label_name)) {}

  // Shows text just below and right of the screen point (x, y).
  void show(const std::string& text, int x, int y);
  void hide() const;
  // Shows the tooltip with full_text while the pointer is over widget, when shown() then
  // says that the widget does not show all of it.
  void attach(const tk::Widget& widget, std::function<std::string()> full_text,
              std::function<bool()> cut);

 private:
  tk::Widget _parent;
  AutomationNames& _names;
  std::string _label_name;
  tk::Widget _window, _label;
};

}  // namespace ordinex
