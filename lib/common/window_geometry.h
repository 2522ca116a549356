// The main window's place and size on the screen between runs, and fitting it to a screen. The
// status file keeps a position from which the next start's geometry text is made by lifting it by
// the desktop's bar height; at exit the position is taken back from Tk's own geometry text, so that
// what is stored reproduces the window's place exactly, with or without a window manager (Tk reads
// back the place it would set to get the same placement again).
#pragma once

#include <optional>
#include <string>
#include <utility>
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

  // A window's outer rectangle on the screen: decorations and menu bar included.
  struct Outer {
    long long x = 0, y = 0, width = 0, height = 0;
  };
  // The outer rectangle from what Tk tells of the window: the position of "wm geometry"
  // (the outer top-left), the inner area's screen position and size (winfo rootx, rooty,
  // width, height). The borders left, right and below are taken as wide as the left one;
  // the space above the inner area holds the title bar and the menu bar.
  static Outer outer(long long geometry_x, long long geometry_y, long long root_x, long long root_y,
                     long long width, long long height);
  // Where to put the outer top-left so that all of the window lies on a screen of the
  // given size, or none when it lies there already (a window the desktop placed is left
  // alone). Along an axis on which the window is larger than the screen it goes to 0.
  static std::optional<std::pair<long long, long long>> on_screen(const Outer& window,
                                                                  long long screen_width,
                                                                  long long screen_height);

  // The smallest inner size a stored size may give; below it the stored size is taken as
  // damaged and the default is used.
  static constexpr int kMinWidth = 200;
  static constexpr int kMinHeight = 150;
  // The inner size to open with: the stored [width, height] when it is two numbers of at
  // least the minimum that fit the screen, else the default; either no larger than the
  // screen (the decorations are taken off once the window is shown, by fit()).
  static std::pair<int, int> start_size(const std::vector<int>& stored, int default_width,
                                        int default_height, long long screen_width,
                                        long long screen_height);
  // The inner size from Tk's "wm geometry" text, to be stored; none when unreadable.
  static std::optional<std::vector<int>> stored_size(const std::string& wm_geometry);

  // A window's place and inner size after fitting it to the screen.
  struct Fitted {
    long long width = 0, height = 0, x = 0, y = 0;
    bool operator==(const Fitted&) const = default;
  };
  // Fits a shown window (outer rectangle `window`, inner size inner_width x inner_height)
  // to the screen: along an axis on which the outer rectangle is larger than the screen
  // the inner size shrinks by the excess (to no less than 1), then the window moves onto
  // the screen as on_screen() does. None when it lies on the screen already.
  static std::optional<Fitted> fit(const Outer& window, long long inner_width,
                                   long long inner_height, long long screen_width,
                                   long long screen_height);
};

}  // namespace ordinex
