// How a screen names its widgets for the test driver: the automation agent attaches a name
// to a widget, and screens that give widgets only to the rows in view register a revealer
// that brings a named row into view. The main window passes the agent through this
// interface; while automation is off it names nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tk_layer.h"

namespace ordinex {

class AutomationNames {
 public:
  // Given an automation name, brings its widget into view and answers true, or answers
  // false when the name is none of the owner's.
  using Revealer = std::function<bool(const std::string& name)>;
  // A named part that a widget draws itself (a text on a canvas), as the driver reads it:
  // its text and its rectangle on the screen, empty (x2 = x1, y2 = y1) while out of view.
  struct DrawnPart {
    std::string cls;
    std::string name;
    std::string value;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<DrawnPart> parts;  // drawn inside this one
  };
  using PartsReporter = std::function<std::vector<DrawnPart>()>;

  virtual ~AutomationNames() = default;
  // Attaches name to widget, replacing an earlier one.
  virtual void set_name(const tk::Widget& widget, const std::string& name) = 0;
  virtual void add_revealer(const tk::Widget& owner, Revealer revealer) = 0;
  virtual void remove_revealer(const tk::Widget& owner) = 0;
  // The drawn parts of owner, listed among its children in the driver's screen report.
  // Without automation (the default) nothing is reported.
  virtual void add_parts_reporter(const tk::Widget& /*owner*/, PartsReporter /*reporter*/) {}
  virtual void remove_parts_reporter(const tk::Widget& /*owner*/) {}
};

}  // namespace ordinex
