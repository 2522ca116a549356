// Facts about a window read straight from Tk, without a Tcl command per fact: the
// automation report asks them of every widget of the window.
#pragma once

#include <string>

namespace tk {

struct WindowFacts {
  std::string cls;  // Tk class name ("Label", "Frame", ...)
  int root_x = 0;   // left and top edges on the screen ("winfo rootx/rooty")
  int root_y = 0;
  int width = 0;  // current size ("winfo width/height")
  int height = 0;
  bool mapped = false;     // the window itself is mapped ("winfo ismapped")
  bool top_level = false;  // a toplevel: a window of its own on the screen
};

// Fills out for the window at path; false when path names no window. GUI thread only.
bool window_facts(const std::string& path, WindowFacts& out);

// The path of the toplevel that the window at path lies in (path itself for a toplevel);
// empty when path names no window. GUI thread only.
std::string toplevel_of(const std::string& path);

}  // namespace tk
