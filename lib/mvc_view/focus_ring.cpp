/*
 * Outlines a widget with four separate strips that stay unplaced until needed. The constructor
 * makes them, show_around() places them on one widget's edges and hide() unplaces them without
 * destroying them, so one ring can move between widgets. follow_focus_of() ties both to focus
 * events through callbacks that hold this ring's address, so the ring must outlive their use.
 */
#include "mvc_view/focus_ring.h"

#include <string>

namespace ordinex {

FocusRing::FocusRing(const tk::Widget& holder, int width) : _width(width) {
  for (auto& strip : _strips)
    strip = tk::Widget::create("frame", holder,
                               {"-background", kColour, "-borderwidth", "0", "-highlightthickness",
                                "0", "-takefocus", "0"},
                               "ring");
}

FocusRing::~FocusRing() {
  if (!tk::Interp::exists()) return;
  // Without asking Tk first: the application may be gone already.
  for (const auto& strip : _strips) tk::Interp::get().try_call({"destroy", strip.path()});
}

void FocusRing::show_around(const tk::Widget& widget) const {
  if (!widget.exists()) return;
  auto& interp = tk::Interp::get();
  const std::string w = std::to_string(_width);
  const std::string minus = "-" + w;
  // Top and bottom reach over the corners: with width 3, a widget 100 wide gets strips of 100 + 6
  // = 106 starting at -3, while the sides keep the widget's height.
  const std::string twice = std::to_string(2 * _width);
  // Offsets from the widget's outer edges: top, bottom, left, right.
  const tk::Args places[] = {
      {"-x", minus, "-y", minus, "-relwidth", "1", "-width", twice, "-height", w},
      {"-x", minus, "-rely", "1", "-relwidth", "1", "-width", twice, "-height", w},
      {"-x", minus, "-y", "0", "-relheight", "1", "-width", w},
      {"-relx", "1", "-y", "0", "-relheight", "1", "-width", w},
  };
  for (size_t i = 0; i < _strips.size(); ++i) {
    if (!_strips[i].exists()) continue;
    tk::Args words{"place", _strips[i].path(), "-in", widget.path(), "-bordermode", "outside"};
    words.insert(words.end(), places[i].begin(), places[i].end());
    interp.call(words);
    // Widgets made in the holder after the strips would otherwise lie above them.
    interp.call({"raise", _strips[i].path()});
  }
}

void FocusRing::hide() const {
  for (const auto& strip : _strips)
    if (strip.exists()) tk::Interp::get().call({"place", "forget", strip.path()});
}

void FocusRing::follow_focus_of(const tk::Widget& widget) const {
  widget.bind("<FocusIn>", [this, widget](const tk::Args&) {
    show_around(widget);
    return std::string();
  });
  widget.bind("<FocusOut>", [this](const tk::Args&) {
    hide();
    return std::string();
  });
}

}  // namespace ordinex
