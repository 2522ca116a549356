/*
 * Turns a mapped Tk window into PNG bytes in three stages: X pixels into an RGBA buffer, the
 * buffer into a Tk photo image, and the photo through a temporary file into a string. window_png
 * chains all three with a photo of its own, while window_into_photo and photo_png offer the two
 * halves, so that several windows can be put into one photo before it is encoded. Expected
 * failures come back as false plus a reason; Interp::get and Interp::call can still throw
 * tk::Error.
 */
#include "tk_window_picture.h"

#include <X11/Xutil.h>
#include <tk.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "tk_layer.h"

namespace tk {

namespace {

// Returning 0 tells Tk the error is dealt with, so it goes no further. The flag is a local of
// read_pixels, which therefore has to delete the handler before returning.
int note_x_error(ClientData failed, XErrorEvent* /*event*/) {
  *static_cast<bool*>(failed) = true;
  return 0;
}

// One colour channel of a pixel scaled to 0..255.
uint8_t channel(unsigned long pixel, unsigned long mask) {
  // An empty mask has no lowest set bit: the shift would be the full width of the type and top
  // would be no valid divisor.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  // With mask 0xF800 the shift is 11 and top is 31, so a field of 31 gives 255 and one of 16 gives
  // 131.
  return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

// Tk's PNG writer writes files only (its "data" form is not plain bytes): a temporary
// file, read back and removed.
bool write_photo_png(const std::string& photo, std::string& png, std::string& reason) {
  // mkstemp overwrites the six X characters in place, so temp holds the real file name afterwards.
  std::string temp = (std::filesystem::temp_directory_path() / "ordinex-picture-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    reason = std::string("cannot create a temporary file: ") + std::strerror(errno);
    return false;
  }
  ::close(fd);
  std::string result;
  bool ok = Interp::get().try_call({photo, "write", temp, "-format", "png"}, &result);
  if (ok) {
    std::ifstream in(temp, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    png = bytes.str();
    ok = in.good() || in.eof();
    if (!ok || png.empty()) {
      ok = false;
      result = "cannot read the PNG data back";
    }
  }
  ::unlink(temp.c_str());
  if (!ok) reason = result;
  return ok;
}

// The window's pixels as RGBA rows; false when the X server refuses them.
bool read_pixels(Tk_Window window, std::vector<unsigned char>& rgba, std::string& reason) {
  Display* display = Tk_Display(window);
  const int width = Tk_Width(window);
  const int height = Tk_Height(window);
  bool failed = false;
  Tk_ErrorHandler handler = Tk_CreateErrorHandler(display, -1, -1, -1, note_x_error, &failed);
  XImage* image = XGetImage(display, Tk_WindowId(window), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // Waits for the server to work through everything sent so far, so that an error from the read is
  // noted before failed is tested.
  XSync(display, False);
  Tk_DeleteErrorHandler(handler);
  if (image == nullptr || failed) {
    if (image != nullptr) XDestroyImage(image);
    reason = "the window's pixels cannot be read (is it on screen?)";
    return false;
  }
  rgba.resize(static_cast<size_t>(width) * height * 4);
  size_t at = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      rgba[at++] = channel(pixel, image->red_mask);
      rgba[at++] = channel(pixel, image->green_mask);
      rgba[at++] = channel(pixel, image->blue_mask);
      rgba[at++] = 255;
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace

bool photo_png(const std::string& photo, std::string& png, std::string& reason) {
  return write_photo_png(photo, png, reason);
}

bool window_into_photo(const std::string& path, const std::string& photo, int x, int y,
                       std::string& reason) {
  Tcl_Interp* raw = Interp::get().raw();
  Tk_Window main = Tk_MainWindow(raw);
  Tk_Window window = main != nullptr ? Tk_NameToWindow(raw, path.c_str(), main) : nullptr;
  if (window == nullptr) {
    Tcl_ResetResult(raw);
    reason = "no window " + path;
    return false;
  }
  // A mapped window inside an unmapped parent passes this test; the X server then refuses the read
  // and read_pixels reports it.
  if (!Tk_IsMapped(window) || Tk_Width(window) < 1 || Tk_Height(window) < 1) {
    reason = "the window is not on screen";
    return false;
  }
  Tk_PhotoHandle handle = Tk_FindPhoto(raw, photo.c_str());
  if (handle == nullptr) {
    reason = "no photo image " + photo;
    return false;
  }
  std::vector<unsigned char> rgba;
  if (!read_pixels(window, rgba, reason)) return false;
  Tk_PhotoImageBlock block{};
  block.pixelPtr = rgba.data();
  block.width = Tk_Width(window);
  block.height = Tk_Height(window);
  block.pitch = block.width * 4;
  block.pixelSize = 4;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 3;
  // Tk copies the block, so rgba may go away on return; SET replaces the photo's old pixels
  // instead of blending.
  if (Tk_PhotoPutBlock(raw, handle, &block, x, y, block.width, block.height,
                       TK_PHOTO_COMPOSITE_SET) != TCL_OK) {
    reason = Tcl_GetStringResult(raw);
    Tcl_ResetResult(raw);
    return false;
  }
  return true;
}

bool window_png(const std::string& path, std::string& png, std::string& reason) {
  Interp& interp = Interp::get();
  interp.update();  // everything pending drawn first
  const std::string photo = interp.call({"image", "create", "photo"});
  const bool ok =
      window_into_photo(path, photo, 0, 0, reason) && write_photo_png(photo, png, reason);
  // Runs after success and failure alike, and try_call keeps a failed delete from throwing or
  // changing ok.
  interp.try_call({"image", "delete", photo});
  return ok;
}

}  // namespace tk
