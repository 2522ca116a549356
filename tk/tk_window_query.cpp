/*
 * Looks a path up in the main window's tree through Tk's C interface and reads the answers from
 * the Tk_Window; both functions return false or empty once the root window is gone.
 */
#include "tk_window_query.h"

#include <tk.h>

#include "tk_layer.h"

namespace tk {

bool window_facts(const std::string& path, WindowFacts& out) {
  Tcl_Interp* interp = Interp::get().raw();
  Tk_Window main = Tk_MainWindow(interp);
  if (main == nullptr) return false;
  Tk_Window window = Tk_NameToWindow(interp, path.c_str(), main);
  if (window == nullptr) {
    // A failed lookup leaves a message as the interpreter's result, which is cleared because the
    // return value already tells the caller.
    Tcl_ResetResult(interp);
    return false;
  }
  const char* cls = Tk_Class(window);
  out.cls = cls != nullptr ? cls : "";
  Tk_GetRootCoords(window, &out.root_x, &out.root_y);
  out.width = Tk_Width(window);
  out.height = Tk_Height(window);
  out.mapped = Tk_IsMapped(window) != 0;
  out.top_level = Tk_IsTopLevel(window) != 0;
  return true;
}

// Climbs through the parents: from .w1.w2, with .w1 a frame, it ends at the root ".".
std::string toplevel_of(const std::string& path) {
  Tcl_Interp* interp = Interp::get().raw();
  Tk_Window main = Tk_MainWindow(interp);
  if (main == nullptr) return {};
  Tk_Window window = Tk_NameToWindow(interp, path.c_str(), main);
  if (window == nullptr) {
    Tcl_ResetResult(interp);
    return {};
  }
  while (!Tk_IsTopLevel(window) && Tk_Parent(window) != nullptr) window = Tk_Parent(window);
  return Tk_PathName(window);
}

}  // namespace tk
