// Layout constants read by the main window and the screens.
#pragma once

#include "common/constants_version.h"

namespace ordinex {

struct Constants : ConstantsVersion {
  static constexpr int frame_borderwidth = 3;
  // Note the names: the window's size is written view_height x view_width, so the main
  // window opens 950 wide and 750 high. view_width also caps the scrollable frame's width.
  static constexpr int view_width = 750;
  static constexpr int view_height = 950;
};

}  // namespace ordinex
