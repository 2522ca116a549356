#include "mvc_view/frame_scrollable.h"

#include <algorithm>

#include "common/constants.h"
#include "mvc_view/table_row.h"

namespace ordinex {

FrameScrollable::FrameScrollable(const tk::Widget& parent, const tk::Args& options)
    : tk::Widget(tk::Widget::create("frame", parent, options, "scroll")) {
  set_auto_name(*this, "scroll");
  auto scrollbar = tk::Widget::create("scrollbar", *this, {"-orient", "vertical"}, "sb");
  scrollbar.pack({"-side", "right", "-fill", "y", "-expand", "0"});

  _canvas = tk::Widget::create("canvas", *this,
                               {"-yscrollcommand", tk::script({scrollbar.path(), "set"})}, "cv");
  _canvas.pack({"-side", "left", "-fill", "both", "-expand", "1"});
  set_auto_name(_canvas, "scroll-canvas");
  scrollbar.configure({"-command", tk::script({_canvas.path(), "yview"})});

  _inner = tk::Widget::create("frame", _canvas, {"-background", _canvas.cget("-background")}, "in");
  set_auto_name(_inner, "scroll-frame");
  _window_item = _canvas.call({"create", "window", "4", "4", "-anchor", "nw", "-window", _inner.path()});

  _inner.bind(
      "<Configure>",
      [this](const tk::Args& a) {
        on_configure(std::stoi(a.at(0)), std::stoi(a.at(1)));
        return std::string();
      },
      {"%w", "%h"});
  bind_wheel();
}

FrameScrollable::~FrameScrollable() { destroy(); }

void FrameScrollable::on_configure(int width, int height) {
  int h = std::min(height, max_canvas_height);
  int w = std::min(width, Constants::view_width);
  _canvas.configure({"-scrollregion", _canvas.call({"bbox", _window_item}), "-height",
                     std::to_string(h), "-width", std::to_string(w)});
}

void FrameScrollable::on_wheel(int delta) {
  int units = -(delta / wheel_notch);  // integer division truncates toward zero
  if (units != 0) _canvas.call({"yview", "scroll", std::to_string(units), "units"});
}

// The binding is application-wide and a later scrollable frame replaces it. The command
// belongs to this frame and dies with it, so on destruction the binding is emptied if it
// still leads here: a wheel event in that interval then does nothing.
void FrameScrollable::bind_wheel() {
  auto& interp = tk::Interp::get();
  std::string cmd = interp.add_command(
      [this](const tk::Args& a) {
        on_wheel(std::stoi(a.at(0)));
        return std::string();
      },
      path());
  _wheel_script = tk::script({cmd, "%D"});
  interp.call({"bind", "all", "<MouseWheel>", _wheel_script});
  std::string release = interp.add_command([this] { release_wheel(); }, path());
  // Appended, so that other <Destroy> bindings of the frame (the agent's) stay.
  interp.call({"bind", path(), "<Destroy>", "+" + tk::script({release})});
}

void FrameScrollable::release_wheel() {
  auto& interp = tk::Interp::get();
  if (interp.call({"bind", "all", "<MouseWheel>"}) == _wheel_script)
    interp.call({"bind", "all", "<MouseWheel>", ""});
}

}  // namespace ordinex
