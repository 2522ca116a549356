// Rows and cells shared by the screens' tables (task table, criteria table, compare
// screen). A row owns the widgets of its cells; all of them have the row's table frame as
// master. Subclasses add their own sort key and cells; a table redraws by sorting its rows
// (stable, highest key first) and gridding them again with grid_cells.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mvc_view/entry_text.h"
#include "tk_layer.h"

namespace ordinex {

// One widget of a table row.
struct Cell {
  tk::Widget widget;
  std::optional<std::string> critid = {};  // task table headings: the criterion shown
};

class TableRow {
 public:
  // Sort key of title rows: above every score or rank, so title rows sort first.
  static constexpr int title_rank = 101;
  // Index of the first criterion column in the task table's rows.
  static constexpr int crit_start = 3;

  TableRow(tk::Widget table_frame, int row) : _table_frame(std::move(table_frame)), _row(row) {}
  virtual ~TableRow() = default;
  TableRow(const TableRow&) = delete;
  TableRow& operator=(const TableRow&) = delete;

  int row() const { return _row; }
  const std::vector<Cell>& cells() const { return _cells; }
  std::vector<Cell>& cells() { return _cells; }
  // task_rank in the task table, crit_rank in the criteria table.
  double sort_key() const { return _sort_key; }

  // Which cells a row shows: all, or the first `fixed` cells and then `count` cells from
  // the fixed + first-th on (the columns in view of a table scrolled sideways).
  struct Columns {
    int fixed = -1;  // -1: every cell
    int first = 0;
    int count = 0;
    bool operator==(const Columns&) const = default;
  };

  // Grids every cell (or the cells of columns) at grid_row, at columns 0, 1, 2... in list
  // order, sticky nsew; the other cells leave the grid. A row already gridded there with
  // the same cells is left alone.
  void grid_cells(int grid_row, const Columns& columns);
  void grid_cells(int grid_row);
  // Takes every cell out of the grid (it keeps its grid options); for rows out of view.
  void ungrid_cells();
  // Destroys the widgets of all cells (and the callbacks they own) and empties the list.
  void destroy_cells();

 protected:
  tk::Widget _table_frame;
  int _row;
  std::vector<Cell> _cells;
  double _sort_key = -1;
  int _gridded_at = -1;  // grid row of the last grid_cells; -1 after any change of cells
  Columns _gridded_columns;
  bool _in_grid = false;  // gridded since the last ungrid_cells
};

// Stable sort of a table's rows, highest sort key first.
template <class RowPtr>
void sort_rows_by_key(std::vector<RowPtr>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RowPtr& a, const RowPtr& b) { return a->sort_key() > b->sort_key(); });
}

// Runs check as a Tk validation command body: whatever happens inside, Tk gets the
// boolean "1" back (any other answer silently switches validation off for the widget).
// Failures are written to the log.
std::string validate_always_accept(const char* origin, const std::function<void()>& check);

// Whether a validation run (Tk's %V: "focusin", "focusout", "key", "forced") came from a
// change of focus rather than an edit.
bool is_focus_check(const std::string& reason);

// Replaces the text of a validated entry without running its check (validation is off
// while the text changes, then "all" again).
void replace_entry_text(const tk::Widget& entry, const std::string& text);

// Gives the entry the focus with its whole text selected, so that typing replaces it.
void focus_and_select(const tk::Widget& entry);

// Once the person leaves a name entry, it shows the stored name of item id of items (the
// model's tasks or criteria) again, so that a rejected name never stands beside the one
// the model keeps. Returns the stored name when the text put back differed by more than
// blanks at its ends (the caller tells the person). Nothing happens once the item is gone:
// focus also leaves while a closed document's rows are destroyed.
template <class Items>
std::optional<std::string> put_back_stored_name(const Items& items, const std::string& id,
                                                const tk::Widget& entry) {
  if (!items.data().is_object() || !items.data().contains(id)) return std::nullopt;
  const std::string shown = entry.call({"get"});
  const std::string stored = items.name_for(id);
  if (shown == stored) return std::nullopt;
  replace_entry_text(entry, stored);
  if (strip(shown) == stored) return std::nullopt;
  return stored;
}

// Runs action when the entry loses the focus or Enter is pressed in it.
void on_entry_left(const tk::Widget& entry, std::function<void()> action);

}  // namespace ordinex
