#include "mvc_view/table_row.h"

#include <exception>

#include "gantrel_tk.h"
#include "svc.h"

namespace ordinex {

void TableRow::grid_cells(int grid_row) const {
  if (_cells.empty()) return;
  // One grid call per row: successive widgets of one call take columns 0, 1, 2...
  tk::Args words{"grid"};
  words.reserve(_cells.size() + 6);
  for (const auto& cell : _cells) words.push_back(cell.widget.path());
  words.insert(words.end(), {"-row", std::to_string(grid_row), "-column", "0", "-sticky", "nsew"});
  tk::Interp::get().call(words);
}

void TableRow::destroy_cells() {
  for (auto& cell : _cells) cell.widget.destroy();
  _cells.clear();
}

void TableRow::force_windows_in_reverse() const {
  for (auto it = _cells.rbegin(); it != _cells.rend(); ++it)
    tk::Interp::get().call({"winfo", "id", it->widget.path()});
}

void force_windows_in_reverse(const std::vector<tk::Widget>& widgets) {
  auto& interp = tk::Interp::get();
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    interp.call({"winfo", "id", it->path()});
}

void set_auto_name(const tk::Widget& widget, const std::string& name) {
  if (svc::gantrel) svc::gantrel->set_name(widget, name);
}

std::string validate_always_accept(const char* origin, const std::function<void()>& check) {
  try {
    check();
  } catch (const std::exception& e) {
    tk::Interp::get().report_error(std::string(origin) + ": " + e.what());
  } catch (...) {
    tk::Interp::get().report_error(std::string(origin) + ": unknown exception");
  }
  return "1";
}

}  // namespace ordinex
