/*
 * Shows one reusable popup for the widgets attached to it. Entering a widget asks its callbacks
 * whether the text is cut and what it is, so later changes are followed; leaving withdraws the
 * window, which the next show brings back.
 */
#include "mvc_view/tooltip.h"

namespace ordinex {

void Tooltip::show(const std::string& text, int x, int y) {
  auto& interp = tk::Interp::get();
  // The window may have been destroyed along with its parent, so a handle that was once valid is
  // not enough.
  if (!_window.valid() || !_window.exists()) {
    _window = tk::Widget::create("toplevel", _parent, {"-borderwidth", "1", "-background", "black"},
                                 "tip");
    interp.call({"wm", "overrideredirect", _window.path(), "1"});
    _label =
        tk::Widget::create("label", _window, {"-background", "lightyellow", "-justify", "left"});
    _label.pack();
    _names.set_name(_label, _label_name);
  }
  _label.configure({"-text", text, "-wraplength", "600"});
  // The offset keeps the window from opening under the pointer: (100, 200) gives "+112+212".
  interp.call({"wm", "geometry", _window.path(),
               "+" + std::to_string(x + 12) + "+" + std::to_string(y + 12)});
  interp.call({"wm", "deiconify", _window.path()});
  interp.call({"raise", _window.path()});
}

void Tooltip::hide() const {
  if (_window.valid() && _window.exists())
    tk::Interp::get().call({"wm", "withdraw", _window.path()});
}

void Tooltip::attach(const tk::Widget& widget, std::function<std::string()> full_text,
                     std::function<bool()> cut) {
  widget.bind("<Enter>",
              [this, full_text = std::move(full_text), cut = std::move(cut)](const tk::Args& a) {
                if (cut()) show(full_text(), std::stoi(a.at(0)), std::stoi(a.at(1)));
                return std::string();
              },
              {"%X", "%Y"});
  widget.bind("<Leave>", [this](const tk::Args&) {
    hide();
    return std::string();
  });
}

}  // namespace ordinex
