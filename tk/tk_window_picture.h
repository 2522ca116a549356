// A picture of a widget as it is drawn on the screen, as PNG bytes: its X window's pixels
// are read back and encoded by Tk's own PNG writer. Parts of the window covered by other
// windows come out as the screen shows them.
#pragma once

#include <string>

namespace tk {

// False with reason filled when the widget is absent, not on screen or cannot be read.
[[nodiscard]] bool window_png(const std::string& path, std::string& png, std::string& reason);

// Reads the widget's pixels as drawn now (no update first) into the existing photo image
// at (x, y); the photo grows to hold them. False with reason as window_png.
[[nodiscard]] bool window_into_photo(const std::string& path, const std::string& photo, int x,
                                     int y, std::string& reason);
// The photo image as PNG bytes, by Tk's PNG writer.
[[nodiscard]] bool photo_png(const std::string& photo, std::string& png, std::string& reason);

}  // namespace tk
