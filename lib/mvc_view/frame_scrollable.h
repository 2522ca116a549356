// A frame holding a canvas with a vertical scroll bar; the canvas carries an inner frame
// (scrolled_frame) that receives the content. The canvas grows with its content up to
// 651 pixels high and view_width wide, and scrolls beyond that. The mouse wheel scrolls
// the most recently built scrollable frame, wherever the pointer is in the application.
#pragma once

#include <string>

#include "tk_layer.h"

namespace ordinex {

class FrameScrollable : public tk::Widget {
 public:
  // Tallest the canvas grows before it scrolls.
  static constexpr int max_canvas_height = 651;
  // Wheel delta of one notch.
  static constexpr int wheel_notch = 120;

  // Builds the frame in parent with the given frame options, its scroll bar, canvas and
  // inner frame, and takes over the application-wide wheel binding.
  FrameScrollable(const tk::Widget& parent, const tk::Args& options = {});
  // Destroys the widgets (the callbacks hold this object).
  ~FrameScrollable();
  FrameScrollable(const FrameScrollable&) = delete;
  FrameScrollable& operator=(const FrameScrollable&) = delete;

  const tk::Widget& scrolled_frame() const { return _inner; }
  const tk::Widget& canvas() const { return _canvas; }

  // Resize rule, run when the inner frame changes size.
  void on_configure(int width, int height);
  // Scrolls by -(delta / 120) units, truncated toward zero.
  void on_wheel(int delta);

 private:
  void bind_wheel();
  void release_wheel();

  tk::Widget _canvas;
  tk::Widget _inner;
  std::string _window_item;
  std::string _wheel_script;  // what this frame bound to <MouseWheel> of "all"
};

}  // namespace ordinex
