// A PNG picture of one of the program's windows as the X server shows it: the pixels are
// read with XGetImage and written through a Tk photo image, whose PNG writer is part of
// Tk 8.6, so no image library is needed. A toplevel is taken with its menu bar (the
// wrapper window Tk puts around it); a part outside the screen is left out.
// GUI thread only.
#pragma once

#include <stdexcept>
#include <string>

namespace gantrel {

class WindowPicture {
 public:
  // Why no picture could be written; what() is the reason for the driver.
  class Failed : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  struct Size {
    int width = 0;
    int height = 0;
  };

  // Writes the picture of the widget at window_path to file_path (replacing the file) and
  // returns its size in pixels. Throws Failed with the reason when the window is not on
  // the screen, the X server refuses its pixels, or the file cannot be written.
  static Size write(const std::string& window_path, const std::string& file_path);
};

}  // namespace gantrel
