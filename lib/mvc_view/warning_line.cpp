/*
 * Makes a label that wraps its text to the width its grid cell gives it, adjusting whenever that
 * width changes.
 */
#include "mvc_view/warning_line.h"

#include <algorithm>
#include <cstdlib>

#include "mvc_view/screen_host.h"

namespace ordinex {

tk::Widget make_warning_line(const tk::Widget& parent, const std::string& prefix) {
  // A requested width of one character keeps the text from widening the column.
  tk::Widget label =
      tk::Widget::create("label", parent,
                         {"-text", "", "-width", "1", "-font", ScreenHost::font, "-relief", "ridge",
                          "-anchor", "w", "-justify", "left", "-pady", "10"},
                         prefix);
  label.bind("<Configure>",
             [label](const tk::Args& a) {
               // Only a real change of width re-wraps: small steps could feed each other.
               int wrap = std::max(50, std::stoi(a.at(0)) - 10);
               // At width 400 the wrap is 390; width 415 gives 405 and changes nothing, while 421
               // gives 411 and re-wraps.
               if (std::abs(wrap - std::stoi(label.cget("-wraplength"))) > 20)
                 label.configure({"-wraplength", std::to_string(wrap)});
               return std::string();
             },
             {"%w"});
  return label;
}

}  // namespace ordinex
