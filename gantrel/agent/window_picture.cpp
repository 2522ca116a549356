/*
 * Turns a Tk window path into a PNG file in one pass: find the window, clip it to the screen,
 * fetch its pixels from the X server, convert them to RGBA and let a Tk photo write them.
 * WindowPicture::write runs the steps in that order, and each relies on the checks before it. A
 * step that cannot go on throws Failed, whose text names the cause. The fetched image and the
 * photo are held by owning objects, so a throw at a later step still releases them.
 */
#include "window_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <tk.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "tk_layer.h"

namespace gantrel {
namespace {

using Failed = WindowPicture::Failed;

// The window to read: a toplevel's wrapper (which also holds the menu bar), else the
// widget's own window.
Window picture_window(Tk_Window tkwin) {
  Window own = Tk_WindowId(tkwin);
  if (!Tk_IsTopLevel(tkwin)) return own;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A zero result means the query failed; the widget's own window is then used. The child list is
  // not needed, but Xlib allocates it and the caller must free it.
  if (!XQueryTree(Tk_Display(tkwin), own, &root, &parent, &children, &count)) return own;
  if (children != nullptr) XFree(children);
  // A parent equal to the root window means there is no wrapper. Taking it would picture the whole
  // screen.
  return parent != 0 && parent != root ? parent : own;
}

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The part of the window that lies on the screen, in the window's own coordinates: the
// X server gives no pixels for the rest.
Rect on_screen_part(Display* display, Window window, const XWindowAttributes& attrs) {
  // Finds where the window's top left corner lies on the root window; the values are negative when
  // it is off the left or top edge. For a window 320 wide at root_x -50 on a screen 1280 wide,
  // left is 50, right is min(320, 1330) = 320 and the width is 270.
  int root_x = 0, root_y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, attrs.root, 0, 0, &root_x, &root_y, &child);
  int left = std::max(0, -root_x), top = std::max(0, -root_y);
  int right = std::min(attrs.width, WidthOfScreen(attrs.screen) - root_x);
  int bottom = std::min(attrs.height, HeightOfScreen(attrs.screen) - root_y);
  // A window wholly off the screen would give a negative extent; the clamp makes it 0, which
  // write() refuses.
  return Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

int swallow_x_error(ClientData flag, XErrorEvent*) {
  *static_cast<bool*>(flag) = true;
  return 0;  // handled: Tk's default handler would end the process
}

struct ImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDeleter>;

ImagePtr read_pixels(Display* display, Window window, const Rect& part) {
  bool failed = false;
  // The three -1 values match any error code, request and minor code. The handler writes to the
  // local flag, so it must be deleted before this function returns.
  Tk_ErrorHandler handler = Tk_CreateErrorHandler(display, -1, -1, -1, swallow_x_error, &failed);
  XImage* image = XGetImage(display, window, part.x, part.y, static_cast<unsigned>(part.width),
                            static_cast<unsigned>(part.height), AllPlanes, ZPixmap);
  // Waits until the server has handled all requests, so that an error from them arrives while the
  // handler is still installed.
  XSync(display, False);
  Tk_DeleteErrorHandler(handler);
  if (image == nullptr || failed) {
    if (image != nullptr) XDestroyImage(image);
    throw Failed("the X server gave no pixels for the window");
  }
  return ImagePtr(image);
}

// The channel value (0..255) that mask selects from pixel.
unsigned char channel(unsigned long pixel, unsigned long mask) {
  // An empty mask has no lowest set bit, and the loop below would never end.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1UL) == 0) ++shift;
  unsigned long max = mask >> shift;
  // Scales the channel's own range to 0..255. With mask 0xF800 the shift is 11 and max is 31, so a
  // channel value of 16 becomes 16 * 255 / 31 = 131, and 31 becomes exactly 255.
  return static_cast<unsigned char>(((pixel & mask) >> shift) * 255UL / max);
}

// Red, green, blue and alpha bytes per pixel, row by row.
std::vector<unsigned char> rgba_of(XImage* image, const Visual* visual) {
  // Only these two visual classes split a pixel into fields by the red, green and blue masks that
  // channel() needs.
  if (visual->c_class != TrueColor && visual->c_class != DirectColor)
    throw Failed("the window's visual has no direct colours");
  // The cast comes first so that the whole product is computed as size_t and not as int.
  std::vector<unsigned char> rgba(static_cast<size_t>(image->width) * image->height * 4);
  size_t at = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      rgba[at++] = channel(pixel, visual->red_mask);
      rgba[at++] = channel(pixel, visual->green_mask);
      rgba[at++] = channel(pixel, visual->blue_mask);
      rgba[at++] = 255;
    }
  }
  return rgba;
}

// A Tk photo image that is deleted with this object.
class Photo {
 public:
  Photo() : _name(tk::Interp::get().call({"image", "create", "photo"})) {}
  ~Photo() { tk::Interp::get().try_call({"image", "delete", _name}); }
  Photo(const Photo&) = delete;
  Photo& operator=(const Photo&) = delete;

  // Tk copies the pixels into the photo, so rgba has to live only until this returns. The block
  // describes rows without padding: at width 320, the next row starts 1280 bytes later.
  void put(std::vector<unsigned char>& rgba, int width, int height) {
    Tcl_Interp* raw = tk::Interp::get().raw();
    Tk_PhotoHandle handle = Tk_FindPhoto(raw, _name.c_str());
    Tk_PhotoImageBlock block{};
    block.pixelPtr = rgba.data();
    block.width = width;
    block.height = height;
    block.pitch = width * 4;
    block.pixelSize = 4;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    block.offset[3] = 3;
    // Given an interpreter, Tk reports a failed allocation as an error result instead of ending
    // the process.
    if (handle == nullptr || Tk_PhotoPutBlock(raw, handle, &block, 0, 0, width, height,
                                              TK_PHOTO_COMPOSITE_SET) != TCL_OK)
      throw Failed("the picture does not fit in memory");
  }

  void write_png(const std::string& file_path) {
    std::string error;
    if (!tk::Interp::get().try_call({_name, "write", file_path, "-format", "png"}, &error))
      throw Failed("cannot write " + file_path + ": " + error);
  }

 private:
  std::string _name;
};

}  // namespace

WindowPicture::Size WindowPicture::write(const std::string& window_path,
                                         const std::string& file_path) {
  auto& interp = tk::Interp::get();
  Tk_Window main_window = Tk_MainWindow(interp.raw());
  Tk_Window tkwin =
      main_window ? Tk_NameToWindow(interp.raw(), window_path.c_str(), main_window) : nullptr;
  if (tkwin == nullptr) {
    // The failed lookup leaves its message in the interpreter's result; clearing it keeps it from
    // showing up as the result of something else.
    Tcl_ResetResult(interp.raw());
    throw Failed("window " + window_path + " does not exist");
  }
  interp.call({"update", "idletasks"});  // pending redraws first
  if (!Tk_IsMapped(tkwin)) throw Failed("window " + window_path + " is not on the screen");

  Display* display = Tk_Display(tkwin);
  Window window = picture_window(tkwin);
  XWindowAttributes attrs{};
  // The check above uses Tk's own record; this one asks the server about the window really read.
  // IsViewable also requires every ancestor to be mapped.
  if (!XGetWindowAttributes(display, window, &attrs) || attrs.map_state != IsViewable)
    throw Failed("window " + window_path + " is not on the screen");
  Rect part = on_screen_part(display, window, attrs);
  if (part.width == 0 || part.height == 0)
    throw Failed("window " + window_path + " lies outside the screen");

  ImagePtr image = read_pixels(display, window, part);
  std::vector<unsigned char> rgba = rgba_of(image.get(), attrs.visual);
  Photo photo;
  photo.put(rgba, part.width, part.height);
  photo.write_png(file_path);
  // This is the size of the visible part, equal to the PNG's, and smaller than the window when
  // some of it is off the screen.
  return Size{part.width, part.height};
}

}  // namespace gantrel
