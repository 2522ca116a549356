// The main window's place on the screen between runs. The status file keeps a position
// from which the next start's geometry text is made by lifting it by the desktop's bar
// height; at exit the position is taken back from Tk's own geometry text, so that what is
// stored reproduces the window's place exactly, with or without a window manager (Tk reads
// back the place it would set to get the same placement again).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ordinex {

struct WindowGeometry {
  WindowGeometry() = delete;

  // X takes window positions as 16-bit signed numbers; anything beyond is clamped.
  static constexpr long long kMinPosition = -32768;
  static constexpr long long kMaxPosition = 32767;

  // "{width}x{height}+{x}+{y - bar_height}" from the stored position (x, y). A negative
  // number keeps its sign after the "+" ("+0+-69"). A stored value that is not two
  // numbers counts as 0, 0; numbers beyond what X accepts are clamped, never overflow.
  static std::string initial(int width, int height, const std::vector<int>& stored, int bar_height);

  // The position to store from Tk's "wm geometry" text ("950x750+12+-69"): its x, and its
  // y plus bar_height, so that initial() gives the same text back. None when the text is
  // not of that form or counts from the right or bottom edge ("-" before a number).
  static std::optional<std::vector<int>> stored_position(const std::string& wm_geometry,
                                                         int bar_height);
};

}  // namespace ordinex
