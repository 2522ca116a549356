// Typing a character that the display's keyboard map has no key for: a spare keycode (one
// that the map leaves without any keysym) is given the character's keysym for as long as
// the object lives, and is set back to no keysym afterwards. Tk turns a generated key event
// into text through the keyboard map, so without such a key the character would be lost.
// GUI thread only; the Tk interpreter and its main window must exist.
#pragma once

#include <string>

namespace gantrel {

class SpareKey {
 public:
  // The keysym of the X keysym name (e.g. "U00E9", "eacute"), or 0 when it names none.
  static unsigned long keysym_of(const std::string& name);
  // Whether some key of the keyboard map yields the keysym.
  static bool has_key(unsigned long keysym);

  // Maps a spare keycode to the keysym; ok() is false when the map has no spare keycode.
  explicit SpareKey(unsigned long keysym);
  // Gives the spare keycode back (no keysym), so the keyboard map is as it was.
  ~SpareKey();
  SpareKey(const SpareKey&) = delete;
  SpareKey& operator=(const SpareKey&) = delete;

  bool ok() const { return _keycode != 0; }

 private:
  void _map(unsigned long keysym) const;

  int _keycode = 0;
};

}  // namespace gantrel
