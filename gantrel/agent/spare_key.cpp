#include "spare_key.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <tk.h>

#include "tk_layer.h"

namespace gantrel {
namespace {

Display* main_display() {
  Tk_Window main_window = Tk_MainWindow(tk::Interp::get().raw());
  return main_window ? Tk_Display(main_window) : nullptr;
}

// Makes Xlib (and so Tk, which reads keys through it) forget its copy of the keyboard map
// for `keycode` at once, instead of when the server's MappingNotify is next read.
void refresh_mapping(Display* display, int keycode) {
  XMappingEvent event{};
  event.type = MappingNotify;
  event.display = display;
  event.request = MappingKeyboard;
  event.first_keycode = keycode;
  event.count = 1;
  XRefreshKeyboardMapping(&event);
}

// A keycode to which the map gives no keysym at all, or 0.
int find_spare_keycode(Display* display) {
  int min_code = 0, max_code = 0;
  XDisplayKeycodes(display, &min_code, &max_code);
  int per_code = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min_code),
                                    max_code - min_code + 1, &per_code);
  if (map == nullptr) return 0;
  int spare = 0;
  // From the top: the low keycodes are the keyboard's real keys.
  for (int code = max_code; code >= min_code && spare == 0; --code) {
    bool empty = true;
    for (int i = 0; i < per_code && empty; ++i)
      empty = map[(code - min_code) * per_code + i] == NoSymbol;
    if (empty) spare = code;
  }
  XFree(map);
  return spare;
}

}  // namespace

unsigned long SpareKey::keysym_of(const std::string& name) { return XStringToKeysym(name.c_str()); }

bool SpareKey::has_key(unsigned long keysym) {
  Display* display = main_display();
  return display != nullptr && XKeysymToKeycode(display, keysym) != 0;
}

SpareKey::SpareKey(unsigned long keysym) {
  Display* display = main_display();
  if (display == nullptr) return;
  _keycode = find_spare_keycode(display);
  if (_keycode != 0) _map(keysym);
}

SpareKey::~SpareKey() {
  if (_keycode != 0) _map(NoSymbol);
}

// The keysym in both the plain and the shifted place, so that no modifier is needed.
void SpareKey::_map(unsigned long keysym) const {
  Display* display = main_display();
  if (display == nullptr) return;
  KeySym syms[2] = {keysym, keysym};
  XChangeKeyboardMapping(display, _keycode, 2, syms, 1);
  XSync(display, False);
  refresh_mapping(display, _keycode);
}

}  // namespace gantrel
