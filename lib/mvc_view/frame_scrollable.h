// Scrolling for the screens' long lists of rows, at any number of rows.
//
// X11 window coordinates are 16-bit, so no list may live in one window taller than 32,767
// pixels. The screens therefore show only the rows in view: a RowScroller keeps which rows
// are in view (first, shown) and tells its owner to lay them out again whenever that
// changes; the owner places those rows and nothing else.
//
// The list scrolls with its scroll bar, the mouse wheel (Button-4/5 on X11, <MouseWheel>
// elsewhere) and the keys Page Up/Down, Home/End. Wheel and keys are bound once, to a bind
// tag of the scroller's own, which take_events adds to the widgets of the list; nothing is
// bound application-wide.
//
// FrameScrollable is the compare screen's list area built on it: a viewport frame, a sheet
// frame placed inside it that holds the rows in view (moved sideways for horizontal
// scrolling), and the two scroll bars.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mvc_view/automation_names.h"
#include "mvc_view/table_row.h"
#include "tk_layer.h"

namespace ordinex {

class RowScroller {
 public:
  // Rows moved by one wheel notch.
  static constexpr int wheel_rows = 3;
  // Wheel delta of one notch (<MouseWheel>).
  static constexpr int wheel_notch = 120;
  // Bind tag of entries in a list: keeps plain Home/End for their text.
  static constexpr const char* entry_keys_tag = "RowScrollerEntryKeys";

  // Creates the vertical scroll bar in scrollbar_parent; the owner places it.
  explicit RowScroller(const tk::Widget& scrollbar_parent);
  // Unbinds the tag; the scroll bar goes with its parent.
  ~RowScroller();
  RowScroller(const RowScroller&) = delete;
  RowScroller& operator=(const RowScroller&) = delete;

  // Called after first() or shown() changed: the owner lays out rows first()..+shown().
  void set_layout(std::function<void()> layout) { _layout = std::move(layout); }
  // Horizontal wheel (Shift + wheel) and keys go here when set: units of about 20 px.
  void set_sideways(std::function<void(int units)> sideways) { _sideways = std::move(sideways); }
  // Asked on Tab (forward) and Shift+Tab in a widget of the list (its path): true when it
  // moved the focus itself, so that Tk's own traversal does not.
  void set_on_tab(std::function<bool(const std::string& widget, bool forward)> on_tab) {
    _on_tab = std::move(on_tab);
  }
  // Told of every widget of the list that takes the keyboard focus (its path).
  void set_on_focus(std::function<void(const std::string& widget)> on_focus) {
    _on_focus = std::move(on_focus);
  }

  // The number of rows of the list and the number that fit in view. Both keep first()
  // within bounds and lay out again when what is shown changes.
  void set_count(int count);
  void set_capacity(int capacity);

  int count() const { return _count; }
  int capacity() const { return _capacity; }
  int first() const { return _first; }
  // Rows in view: from first(), at most capacity().
  int shown() const;

  // Brings row index into view with the least movement; true when the view moved.
  bool see(int index);
  void scroll_to(int first);
  void scroll_rows(int rows);
  void scroll_pages(int pages);

  // Adds the wheel and key bindings to widget. Entries keep Home/End for their text:
  // they get Control-Home/End instead.
  void take_events(const tk::Widget& widget) const;
  // The same for a widget just made, whose bind tags are still Tk's default: fewer Tcl
  // commands. cls is the widget's Tk class, asked of Tk when empty; own_tag, when given,
  // goes right after the class (the screen's bindings shared by many widgets).
  void take_new_widget(const tk::Widget& widget, std::string cls = "",
                       const std::string& own_tag = "") const;

  const tk::Widget& scrollbar() const { return _scrollbar; }
  const std::string& tag() const { return _tag; }

 private:
  void on_scrollbar(const tk::Args& args);
  void on_wheel(int delta);
  void bind_tag();
  static void bind_entry_keys();
  void relayout(int old_first, int old_shown);
  void show_scrollbar() const;

  tk::Widget _scrollbar;
  std::string _tag;
  std::string _command;  // C++ command behind the tag's bindings
  std::function<void()> _layout;
  std::function<void(int)> _sideways;
  std::function<void(const std::string&)> _on_focus;
  std::function<bool(const std::string&, bool)> _on_tab;
  int _count = 0;
  int _capacity = 1;
  int _first = 0;
};

// The rows in view of a table frame that grids its rows: the title row (first of the
// rows) always at grid row 0, then the rows in view; every other row is out of the grid.
// The number of rows in view follows the table frame's height, measured from the rows'
// own heights. The owner gives the rows in display order.
class TableViewport {
 public:
  using RowsFn = std::function<std::vector<TableRow*>()>;

  // The scroll bar is made in scrollbar_parent; the owner places it (scrollbar()).
  TableViewport(const tk::Widget& table_frame, const tk::Widget& scrollbar_parent, RowsFn rows);

  // After the rows or their order changed: grids the rows in view again.
  void refresh();
  // Brings the row at display position index (title row excluded) into view.
  bool see(int index) { return _scroller.see(index); }
  // Brings the row made as table row n + 1 (title row 0) into view, wherever sorting put
  // it; false when no row has that number.
  bool see_row(int n);
  // The agent's "see" for a table's cells, named "{prefix}{n}" (or "{prefix}{n}-{more}" for
  // the prefix open_ended): brings row n into view and lays it out. False for any other
  // name, a number that does not fit, or no such row.
  bool reveal_named(const std::string& name, const std::vector<std::string>& prefixes,
                    const std::string& open_ended = "");
  RowScroller& rows() { return _scroller; }
  const tk::Widget& scrollbar() const { return _scroller.scrollbar(); }
  // Tk's default bind tags assumed: for widgets just made.
  void take_new_widget(const tk::Widget& widget, const std::string& cls = "",
                       const std::string& own_tag = "") const {
    _scroller.take_new_widget(widget, cls, own_tag);
  }
  // take_new_widget for every cell of a row just made.
  void take_new_row(const TableRow& row) const;

  // Lets the table scroll sideways when it is wider than the width its master gives it:
  // the first `fixed` columns stay in place, the others show as many as fit, moved by a
  // horizontal scroll bar (made in the scroll bar's parent; the owner places it and it
  // shows only while needed) and by Shift + wheel. The table frame must be given the
  // width it may use (sticky ew in an expanding column).
  void scroll_sideways_after(int fixed);
  const tk::Widget& xscrollbar() const { return _xscrollbar; }
  void scroll_columns_to(int first);
  // Gives grid column col at least px pixels (grid's -minsize), counted when the columns
  // that fit are chosen.
  void set_column_minimum(int col, int px);
  // Told the table frame's new width whenever it changes, before the columns are fitted.
  void set_on_width(std::function<void(int width)> on_width) { _on_width = std::move(on_width); }
  // The width the table frame was last given, its border taken off (0 before it is shown).
  int inner_width() const;
  // Heights, border included, that show the title row with every row (natural) and
  // with one row (least), as far as the rows were measured.
  int natural_height() const;
  int least_height() const;

 private:
  void bring_into_view(const std::string& widget);
  bool tab_from(const std::string& widget, bool forward);
  void reveal_below_window(const tk::Widget& cell, int index);
  void fit_columns();
  void show_xscrollbar();
  void on_xscroll(const tk::Args& args);
  void grid_in_view();
  void stack_in_view_order(const std::vector<std::string>& in_view);
  void on_configure(int height);
  void measure(const std::vector<TableRow*>& rows);

  tk::Widget _table;
  RowsFn _rows;
  RowScroller _scroller;
  int _title_height = 0;
  int _row_height = 0;
  int _frame_height = 0;
  int _last_height = -1;
  int _height_before_last = -1;
  std::vector<std::string> _stacked;  // cells in view, in the order last raised
  tk::Widget _scrollbar_parent;
  tk::Widget _xscrollbar;
  TableRow::Columns _columns;  // fixed -1 until scroll_sideways_after
  int _scrolled_columns = 0;   // how many columns scroll
  int _width = 0;
  bool _xscrollbar_removed = false;
  std::vector<int> _column_minimum;  // by grid column; 0 where none was given
  std::function<void(int)> _on_width;
};

class FrameScrollable : public tk::Widget {
 public:
  // Height the viewport asks for at most; it may be given more or less by its master.
  static constexpr int max_request_height = 651;
  // Widest a sheet may be (X11 coordinates are 16-bit).
  static constexpr int max_sheet_width = 32000;
  // Pixels of one horizontal scroll unit.
  static constexpr int sideways_unit = 20;

  // Builds the frame in parent with the given frame options, its viewport, sheet and
  // scroll bars. Automation names "scroll", "scroll-canvas" (the viewport) and
  // "scroll-frame" (the sheet, the master of every row widget), given through names.
  FrameScrollable(const tk::Widget& parent, AutomationNames& names, const tk::Args& options = {});
  ~FrameScrollable();
  FrameScrollable(const FrameScrollable&) = delete;
  FrameScrollable& operator=(const FrameScrollable&) = delete;

  const tk::Widget& scrolled_frame() const { return _sheet; }
  const tk::Widget& viewport() const { return _viewport; }
  RowScroller& rows() { return _rows; }
  const RowScroller& rows() const { return _rows; }

  // The size of the content: rows of row_height pixels, sheet_width pixels wide. The
  // viewport asks for the content's size up to max_request_height and width_cap.
  void set_content(int count, int row_height, int sheet_width, int width_cap);
  // Horizontal offset of the sheet, in pixels.
  int x_offset() const { return _x_offset; }
  void scroll_x_to(int offset);

 private:
  void on_viewport_configure(int width, int height);
  void on_xscroll(const tk::Args& args);
  void place_sheet() const;
  void show_xscrollbar() const;

  tk::Widget _viewport;
  tk::Widget _sheet;
  tk::Widget _xscrollbar;
  RowScroller _rows;
  int _row_height = 1;
  int _sheet_width = 1;
  int _view_width = 1;
  int _x_offset = 0;
};

}  // namespace ordinex
