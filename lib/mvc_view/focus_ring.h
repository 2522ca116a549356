// A focus ring drawn around a widget from the outside, for widgets whose own highlight
// border says something else (a criterion heading's red or light green). Four thin strips
// in a frame that holds the widget (any ancestor below its window), placed on the widget's
// outer edges while it has the keyboard focus: they cover only the pixels just outside the
// widget, never the widget itself, and are not children of the widget's own table.
#pragma once

#include <array>

#include "tk_layer.h"

namespace ordinex {

class FocusRing {
 public:
  static constexpr const char* kColour = "black";

  // The strips are made in holder, width pixels wide; holder must contain every widget
  // the ring is shown around.
  FocusRing(const tk::Widget& holder, int width);
  // The strips go with the ring (or earlier, with their holder).
  ~FocusRing();
  FocusRing(const FocusRing&) = delete;
  FocusRing& operator=(const FocusRing&) = delete;

  // Shows the ring around widget, over its neighbours.
  void show_around(const tk::Widget& widget) const;
  // Takes the ring away (nothing when it is not shown).
  void hide() const;
  // Shows the ring while widget has the focus, from now on.
  void follow_focus_of(const tk::Widget& widget) const;

 private:
  std::array<tk::Widget, 4> _strips;  // top, bottom, left, right
  int _width;
};

}  // namespace ordinex
