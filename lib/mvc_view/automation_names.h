// How a screen names its widgets for the test driver: the automation agent attaches a name
// to a widget, and screens that give widgets only to the rows in view register a revealer
// that brings a named row into view. The main window passes the agent through this
// interface; while automation is off it names nothing.
#pragma once

#include <functional>
#include <string>

#include "tk_layer.h"

namespace ordinex {

class AutomationNames {
 public:
  // Given an automation name, brings its widget into view and answers true, or answers
  // false when the name is none of the owner's.
  using Revealer = std::function<bool(const std::string& name)>;

  virtual ~AutomationNames() = default;
  // Attaches name to widget, replacing an earlier one.
  virtual void set_name(const tk::Widget& widget, const std::string& name) = 0;
  virtual void add_revealer(const tk::Widget& owner, Revealer revealer) = 0;
  virtual void remove_revealer(const tk::Widget& owner) = 0;
};

}  // namespace ordinex
