/*
 * Places, hides and destroys a row's cells, and handles the text, focus and validation of entries.
 * A row remembers the grid row and columns it was last given, so repeating a redraw makes no Tk
 * calls. Hiding or destroying its cells clears that memory, so the next gridding runs in full.
 */
#include "mvc_view/table_row.h"

#include <exception>

namespace ordinex {

void TableRow::grid_cells(int grid_row) { grid_cells(grid_row, Columns()); }

void TableRow::grid_cells(int grid_row, const Columns& columns) {
  if (grid_row == _gridded_at && columns == _gridded_columns) return;
  _gridded_at = grid_row;
  _gridded_columns = columns;
  _in_grid = true;
  // Column by column: a widget gridded before keeps its old column unless told otherwise.
  auto& interp = tk::Interp::get();
  const std::string row = std::to_string(grid_row);
  tk::Args out_of_view{"grid", "remove"};
  for (size_t cell = 0; cell < _cells.size(); ++cell) {
    int col = static_cast<int>(cell);
    // With fixed 3, first 2 and count 4, cells 0 to 2 stay put, cells 5 to 8 move to columns 3 to
    // 6, and cells 3, 4 and 9 onwards leave the grid.
    if (columns.fixed >= 0 && col >= columns.fixed) {
      col -= columns.first;
      if (col < columns.fixed || col >= columns.fixed + columns.count) {
        out_of_view.push_back(_cells[cell].widget.path());
        continue;
      }
    }
    interp.call({"grid", _cells[cell].widget.path(), "-row", row, "-column", std::to_string(col),
                 "-sticky", "nsew"});
  }
  // The list starts with the two command words, so a larger size means at least one widget to
  // remove.
  if (out_of_view.size() > 2) interp.call(out_of_view);
}

void TableRow::ungrid_cells() {
  if (!_in_grid) return;
  _in_grid = false;
  // Without this, gridding at the same row again would return early and leave the cells hidden.
  _gridded_at = -1;
  tk::Args words{"grid", "remove"};
  for (const auto& cell : _cells) words.push_back(cell.widget.path());
  if (words.size() > 2) tk::Interp::get().call(words);
}

void TableRow::destroy_cells() {
  for (auto& cell : _cells) cell.widget.destroy();
  _cells.clear();
  _gridded_at = -1;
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

bool is_focus_check(const std::string& reason) {
  return reason == "focusin" || reason == "focusout";
}

void replace_entry_text(const tk::Widget& entry, const std::string& text) {
  entry.configure({"-validate", "none"});
  entry.call({"delete", "0", "end"});
  entry.call({"insert", "0", text});
  entry.configure({"-validate", "all"});
}

void focus_and_select(const tk::Widget& entry) {
  auto& interp = tk::Interp::get();
  interp.call({"focus", entry.path()});
  entry.call({"selection", "range", "0", "end"});
  entry.call({"icursor", "end"});
}

// Tk validates on focus-out before the bindings run, so action sees the check's result.
void on_entry_left(const tk::Widget& entry, std::function<void()> action) {
  auto& interp = tk::Interp::get();
  // The three bindings share one command. The entry may already be destroyed when its focus-out
  // arrives, hence the check inside.
  const std::string command = interp.add_command(
      [entry, action = std::move(action)] {
        if (entry.exists()) action();
      },
      entry.path());
  for (const char* sequence : {"<FocusOut>", "<Return>", "<KP_Enter>"})
    interp.call({"bind", entry.path(), sequence, command});
}

}  // namespace ordinex
