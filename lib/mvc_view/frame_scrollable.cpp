#include "mvc_view/frame_scrollable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "mvc_view/table_row.h"
#include "tk_window_query.h"

namespace ordinex {

namespace {

int to_int(const std::string& text, int fallback = 0) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  return end == text.c_str() ? fallback : static_cast<int>(value);
}

// A scroll bar's command arguments: "moveto f" or "scroll n units|pages". Returns the new
// position given the current one, the length of the whole, a unit and a page.
int scrollbar_target(const tk::Args& args, int current, int whole, int unit, int page) {
  if (args.size() >= 2 && args[0] == "moveto")
    return static_cast<int>(std::lround(std::strtod(args[1].c_str(), nullptr) * whole));
  if (args.size() >= 3 && args[0] == "scroll") {
    int n = to_int(args[1]);
    return current + n * (args[2] == "pages" ? page : unit);
  }
  return current;
}

std::string fraction(double value) { return std::to_string(std::clamp(value, 0.0, 1.0)); }

}  // namespace

// ---- RowScroller --------------------------------------------------------------------------

RowScroller::RowScroller(const tk::Widget& scrollbar_parent) {
  // Tab reaches the scroll bar (its arrow keys scroll): it shows a ring when focused.
  _scrollbar = tk::Widget::create("scrollbar", scrollbar_parent,
                                  {"-orient", "vertical", "-highlightthickness", "2"}, "vsb");
  auto& interp = tk::Interp::get();
  _command = interp.add_command(
      [this](const tk::Args& args) {
        if (args.empty()) return std::string();
        const std::string& what = args[0];
        if (what == "bar") on_scrollbar(tk::Args(args.begin() + 1, args.end()));
        if (what == "wheel" && args.size() > 1) on_wheel(to_int(args[1]));
        if (what == "rows" && args.size() > 1) scroll_rows(to_int(args[1]));
        if (what == "pages" && args.size() > 1) scroll_pages(to_int(args[1]));
        if (what == "home") scroll_to(0);
        if (what == "end") scroll_to(_count);
        if (what == "side" && args.size() > 1 && _sideways) _sideways(to_int(args[1]));
        if (what == "focus" && args.size() > 1 && _on_focus) _on_focus(args[1]);
        if (what == "tab")
          return std::string(args.size() > 2 && _on_tab && _on_tab(args[1], args[2] == "1") ? "1"
                                                                                            : "0");
        return std::string();
      },
      _scrollbar.path());
  _tag = "RowScroller" + _scrollbar.path();
  _scrollbar.configure({"-command", tk::script({_command, "bar"})});
  bind_tag();
  take_events(_scrollbar);
  show_scrollbar();
}

RowScroller::~RowScroller() {
  if (!tk::Interp::exists()) return;
  auto& interp = tk::Interp::get();
  for (const char* sequence :
       {"<Button-4>", "<Button-5>", "<MouseWheel>", "<Shift-Button-4>", "<Shift-Button-5>",
        "<Prior>", "<Next>", "<Home>", "<End>", "<Control-Home>", "<Control-End>", "<FocusIn>",
        "<Tab>", "<Shift-Tab>", "<<PrevWindow>>"})
    interp.try_call({"bind", _tag, sequence, ""});
  interp.delete_command(_command);
}

void RowScroller::bind_tag() {
  auto& interp = tk::Interp::get();
  auto bind = [&](const char* sequence, const tk::Args& words) {
    tk::Args script_words{_command};
    script_words.insert(script_words.end(), words.begin(), words.end());
    interp.call({"bind", _tag, sequence, tk::script(script_words)});
  };
  bind("<Button-4>", {"wheel", std::to_string(wheel_notch)});
  bind("<Button-5>", {"wheel", std::to_string(-wheel_notch)});
  interp.call({"bind", _tag, "<MouseWheel>", tk::script({_command, "wheel"}) + " %D"});
  bind("<Shift-Button-4>", {"side", "-3"});
  bind("<Shift-Button-5>", {"side", "3"});
  bind("<Prior>", {"pages", "-1"});
  bind("<Next>", {"pages", "1"});
  bind("<Home>", {"home"});
  bind("<End>", {"end"});
  bind("<Control-Home>", {"home"});
  bind("<Control-End>", {"end"});
  interp.call({"bind", _tag, "<FocusIn>", tk::script({_command, "focus"}) + " %W"});
  // Tab and Shift+Tab go on to rows and columns out of view too: the owner scrolls them in
  // and moves the focus itself ("break"), or leaves the key to Tk's own traversal.
  const auto tab = [&](const char* sequence, const char* forward) {
    interp.call({"bind", _tag, sequence,
                 "if {[" + tk::script({_command, "tab"}) + " %W " + forward + "]} break"});
  };
  tab("<Tab>", "1");
  tab("<Shift-Tab>", "0");
  tab("<<PrevWindow>>", "0");
}

// Plain Home/End stop there; Control-Home/End, which the plain patterns would match too,
// go on to the scroller's tag.
void RowScroller::bind_entry_keys() {
  auto& interp = tk::Interp::get();
  for (const char* sequence : {"<Home>", "<End>"})
    interp.call({"bind", entry_keys_tag, sequence, "break"});
  for (const char* sequence : {"<Control-Home>", "<Control-End>"})
    interp.call({"bind", entry_keys_tag, sequence, "continue"});
}

// The tag goes after the widget's class, so the class bindings (an entry's own keys) run
// first. Entries also lose the plain Home/End of the tag: those move their text cursor.
void RowScroller::take_events(const tk::Widget& widget) const {
  auto& interp = tk::Interp::get();
  std::vector<std::string> tags = interp.call_list({"bindtags", widget.path()});
  if (std::find(tags.begin(), tags.end(), _tag) != tags.end()) return;
  tags.insert(tags.begin() + std::min<size_t>(2, tags.size()), _tag);
  std::string cls = interp.call({"winfo", "class", widget.path()});
  if (cls == "Entry" || cls == "Spinbox") {
    // A tag of the entry's own that swallows plain Home/End before the scroller's.
    bind_entry_keys();
    tags.insert(tags.begin() + std::min<size_t>(2, tags.size()), entry_keys_tag);
  }
  tk::Args words{"bindtags", widget.path()};
  words.push_back(tk::script(tags));
  interp.call(words);
}

void RowScroller::take_new_widget(const tk::Widget& widget, std::string cls,
                                  const std::string& own_tag) const {
  if (cls.empty()) cls = tk::Interp::get().call({"winfo", "class", widget.path()});
  tk::Args tags{widget.path(), cls};
  if (!own_tag.empty()) tags.push_back(own_tag);
  if (cls == "Entry" || cls == "Spinbox") {
    bind_entry_keys();
    tags.push_back(entry_keys_tag);
  }
  // Its own toplevel, as Tk's default tags have it (names are forgotten through it).
  tags.insert(tags.end(), {_tag, tk::toplevel_of(widget.path()), "all"});
  tk::Interp::get().call({"bindtags", widget.path(), tk::script(tags)});
}

int RowScroller::shown() const { return std::max(0, std::min(_capacity, _count - _first)); }

void RowScroller::set_count(int count) {
  int old_first = _first, old_shown = shown();
  _count = std::max(0, count);
  _first = std::clamp(_first, 0, std::max(0, _count - _capacity));
  relayout(old_first, old_shown);
}

void RowScroller::set_capacity(int capacity) {
  int old_first = _first, old_shown = shown();
  _capacity = std::max(1, capacity);
  _first = std::clamp(_first, 0, std::max(0, _count - _capacity));
  relayout(old_first, old_shown);
}

bool RowScroller::see(int index) {
  if (index < 0 || index >= _count) return false;
  int old_first = _first;
  if (index < _first)
    scroll_to(index);
  else if (index >= _first + _capacity)
    scroll_to(index - _capacity + 1);
  return _first != old_first;
}

void RowScroller::scroll_to(int first) {
  int old_first = _first, old_shown = shown();
  _first = std::clamp(first, 0, std::max(0, _count - _capacity));
  relayout(old_first, old_shown);
}

void RowScroller::scroll_rows(int rows) { scroll_to(_first + rows); }

void RowScroller::scroll_pages(int pages) {
  scroll_to(_first + pages * std::max(1, _capacity - 1));
}

void RowScroller::on_scrollbar(const tk::Args& args) {
  scroll_to(scrollbar_target(args, _first, _count, 1, std::max(1, _capacity - 1)));
}

// One notch is wheel_notch; smaller deltas (precise touch pads) scroll nothing.
void RowScroller::on_wheel(int delta) { scroll_rows(-(delta / wheel_notch) * wheel_rows); }

void RowScroller::relayout(int old_first, int old_shown) {
  if (_first != old_first || shown() != old_shown) {
    if (_layout) _layout();
  }
  show_scrollbar();
}

void RowScroller::show_scrollbar() const {
  double whole = std::max(1, _count);
  _scrollbar.call({"set", fraction(_first / whole), fraction((_first + shown()) / whole)});
}

// ---- TableViewport ------------------------------------------------------------------------

TableViewport::TableViewport(const tk::Widget& table_frame, const tk::Widget& scrollbar_parent,
                             RowsFn rows)
    : _table(table_frame),
      _rows(std::move(rows)),
      _scroller(scrollbar_parent),
      _scrollbar_parent(scrollbar_parent) {
  _scroller.set_layout([this] { grid_in_view(); });
  _scroller.set_on_focus([this](const std::string& widget) { bring_into_view(widget); });
  _scroller.set_on_tab(
      [this](const std::string& widget, bool forward) { return tab_from(widget, forward); });
  _scroller.take_events(_table);
  // Before the first layout the frame's height is unknown: the window's height is a guess.
  int root_height = tk::Widget::root().winfo_int("height");
  _frame_height = root_height > 100 ? root_height - 200 : 550;
  _table.bind("<Configure>",
              [this](const tk::Args& a) {
                on_configure(std::stoi(a.at(0)));
                if (_columns.fixed >= 0 && std::stoi(a.at(1)) != _width) {
                  _width = std::stoi(a.at(1));
                  if (_on_width) _on_width(inner_width());
                  fit_columns();
                  grid_in_view();
                }
                return std::string();
              },
              {"%h", "%w"});
}

void TableViewport::scroll_sideways_after(int fixed) {
  _columns.fixed = fixed;
  _xscrollbar = tk::Widget::create("scrollbar", _scrollbar_parent,
                                   {"-orient", "horizontal", "-highlightthickness", "2"}, "hsb");
  const std::string command = tk::Interp::get().add_command(
      [this](const tk::Args& args) {
        on_xscroll(args);
        return std::string();
      },
      _xscrollbar.path());
  _xscrollbar.configure({"-command", command});
  _scroller.take_events(_xscrollbar);
  // One wheel notch (Shift + wheel, 3 units) moves one column.
  _scroller.set_sideways([this](int units) {
    scroll_columns_to(_columns.first + (units > 0 ? 1 : units < 0 ? -1 : 0));
  });
  // Columns right of the table's content stay empty rather than centring it.
  tk::Interp::get().call({"grid", "anchor", _table.path(), "nw"});
}

void TableViewport::scroll_columns_to(int first) {
  if (_columns.fixed < 0) return;
  const int old_first = _columns.first;
  _columns.first = std::clamp(first, 0, std::max(0, _scrolled_columns - 1));
  fit_columns();
  if (_columns.first != old_first) grid_in_view();
  show_xscrollbar();
}

void TableViewport::on_xscroll(const tk::Args& args) {
  scroll_columns_to(
      scrollbar_target(args, _columns.first, _scrolled_columns, 1, std::max(1, _columns.count)));
}

// As many scrolled columns as fit right of the fixed ones, from the first in view; when
// the last column is in view, the view starts as far left as leaves no room unused.
void TableViewport::fit_columns() {
  const auto rows = _rows();
  if (rows.empty() || _columns.fixed < 0) return;
  auto column_width = [&](size_t col) {
    int width = col < _column_minimum.size() ? _column_minimum[col] : 0;
    for (size_t r = 0; r < std::min<size_t>(rows.size(), 2); ++r)
      if (col < rows[r]->cells().size())
        width = std::max(width, rows[r]->cells()[col].widget.winfo_int("reqwidth"));
    return width;
  };
  const size_t fixed = static_cast<size_t>(_columns.fixed);
  const size_t total = rows.front()->cells().size();
  _scrolled_columns = static_cast<int>(total > fixed ? total - fixed : 0);
  int room = _width - 2 * std::stoi(_table.cget("-borderwidth"));
  for (size_t col = 0; col < std::min(fixed, total); ++col) room -= column_width(col);
  std::vector<int> widths;
  for (size_t col = fixed; col < total; ++col) widths.push_back(column_width(col));
  int first = std::clamp(_columns.first, 0, std::max(0, _scrolled_columns - 1));
  auto count_from = [&](int start) {
    int used = 0, count = 0;
    for (int c = start; c < _scrolled_columns && used + widths[c] <= room; ++c, ++count)
      used += widths[c];
    return count;
  };
  // Only with the last column in view: elsewhere a narrower column to the left would
  // pull the view back from where the person scrolled it.
  while (first > 0 && first + count_from(first) >= _scrolled_columns &&
         count_from(first - 1) > count_from(first))
    --first;
  _columns.first = first;
  _columns.count = std::max(_scrolled_columns > 0 ? 1 : 0, count_from(first));
  show_xscrollbar();
}

void TableViewport::set_column_minimum(int col, int px) {
  if (col < 0) return;
  const size_t at = static_cast<size_t>(col);
  if (_column_minimum.size() <= at) _column_minimum.resize(at + 1, 0);
  if (_column_minimum[at] == px) return;
  _column_minimum[at] = px;
  tk::Interp::get().call({"grid", "columnconfigure", _table.path(), std::to_string(col), "-minsize",
                          std::to_string(px)});
}

int TableViewport::natural_height() const {
  return 2 * std::stoi(_table.cget("-borderwidth")) + _title_height +
         _scroller.count() * _row_height;
}

int TableViewport::least_height() const {
  return 2 * std::stoi(_table.cget("-borderwidth")) + _title_height + _row_height;
}

int TableViewport::inner_width() const {
  return std::max(0, _width - 2 * std::stoi(_table.cget("-borderwidth")));
}

// The bar shows only while some column is out of view; taken out with grid remove, it
// comes back where its owner placed it.
void TableViewport::show_xscrollbar() {
  if (!_xscrollbar.valid()) return;
  const double whole = std::max(1, _scrolled_columns);
  _xscrollbar.call({"set", fraction(_columns.first / whole),
                    fraction((_columns.first + _columns.count) / whole)});
  auto& interp = tk::Interp::get();
  const bool needed = _columns.count < _scrolled_columns;
  const bool placed = interp.call({"winfo", "manager", _xscrollbar.path()}) == "grid";
  if (needed && !placed && _xscrollbar_removed) {
    interp.call({"grid", _xscrollbar.path()});
    _xscrollbar_removed = false;
  } else if (!needed && placed) {
    interp.call({"grid", "remove", _xscrollbar.path()});
    _xscrollbar_removed = true;
  }
}

void TableViewport::refresh() {
  auto rows = _rows();
  measure(rows);
  if (_columns.fixed >= 0) fit_columns();
  _scroller.set_count(static_cast<int>(rows.size()) - 1);
  if (_row_height > 0) _scroller.set_capacity((_frame_height - _title_height) / _row_height);
  grid_in_view();
}

// A cell that takes the keyboard focus is shown first: its row among the rows in view,
// its column among the columns in view, and its row moved up while the window cuts it off
// at the bottom (the table frame may be given less room than it asked for).
void TableViewport::bring_into_view(const std::string& widget) {
  const auto rows = _rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& cells = rows[i]->cells();
    for (size_t col = 0; col < cells.size(); ++col) {
      if (cells[col].widget.path() != widget) continue;
      if (_columns.fixed >= 0 && static_cast<int>(col) >= _columns.fixed) {
        const int scrolled = static_cast<int>(col) - _columns.fixed;
        if (scrolled < _columns.first)
          scroll_columns_to(scrolled);
        else if (scrolled >= _columns.first + _columns.count)
          scroll_columns_to(scrolled - std::max(_columns.count, 1) + 1);
      }
      if (i == 0) return;  // the title row is always in view
      see(static_cast<int>(i) - 1);
      reveal_below_window(cells[col].widget, static_cast<int>(i) - 1);
      return;
    }
  }
}

namespace {

// A cell that Tab stops at: a control, not disabled, not left out of the traversal.
bool takes_focus(const tk::Widget& cell) {
  auto& interp = tk::Interp::get();
  const std::string cls = interp.call({"winfo", "class", cell.path()});
  if (cls != "Button" && cls != "Entry" && cls != "Spinbox") return false;
  return cell.cget("-state") != "disabled" && cell.cget("-takefocus") != "0";
}

}  // namespace

// Tab from a cell onto the next control of the table (the previous one for Shift+Tab), in
// the order seen (rows top down, cells by column): one out of view has its row or column
// scrolled in first. The table moves the focus itself, as Tk's traversal follows the
// stacking order, which can lag behind a scroll. False (Tk's own traversal goes on) when
// the table ends.
bool TableViewport::tab_from(const std::string& widget, bool forward) {
  const auto rows = _rows();
  std::vector<tk::Widget> order;  // every cell, rows in display order, cells by column
  std::vector<std::pair<int, int>> place;
  int at = -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& cells = rows[r]->cells();
    for (size_t c = 0; c < cells.size(); ++c) {
      if (cells[c].widget.path() == widget) at = static_cast<int>(order.size());
      order.push_back(cells[c].widget);
      place.emplace_back(static_cast<int>(r), static_cast<int>(c));
    }
  }
  if (at < 0) return false;
  const int step = forward ? 1 : -1;
  for (int i = at + step; i >= 0 && i < static_cast<int>(order.size()); i += step) {
    if (!order[i].exists() || !takes_focus(order[i])) continue;
    if (order[i].winfo_int("ismapped") != 0) {
      tk::Interp::get().call({"focus", order[i].path()});
      return true;
    }
    const auto [row, col] = place[i];
    if (row > 0) see(row - 1);
    if (_columns.fixed >= 0 && col >= _columns.fixed) {
      const int scrolled = col - _columns.fixed;
      if (scrolled < _columns.first)
        scroll_columns_to(scrolled);
      else if (scrolled >= _columns.first + _columns.count)
        scroll_columns_to(scrolled - std::max(_columns.count, 1) + 1);
      // Columns differ in width: fewer may fit from the new first one.
      while (scrolled >= _columns.first + _columns.count && _columns.first < scrolled)
        scroll_columns_to(_columns.first + 1);
    }
    tk::Interp::get().call({"update", "idletasks"});
    if (order[i].winfo_int("ismapped") == 0) return false;
    tk::Interp::get().call({"focus", order[i].path()});
    return true;
  }
  return false;
}

void TableViewport::reveal_below_window(const tk::Widget& cell, int index) {
  tk::Interp::get().call({"update", "idletasks"});
  if (!cell.exists() || cell.winfo_int("ismapped") == 0 || _row_height <= 0) return;
  const tk::Widget top(tk::Interp::get().call({"winfo", "toplevel", cell.path()}));
  const int bottom = cell.winfo_int("rooty") + cell.winfo_int("height");
  const int window_bottom = top.winfo_int("rooty") + top.winfo_int("height");
  if (bottom <= window_bottom) return;
  const int rows = (bottom - window_bottom + _row_height - 1) / _row_height;
  _scroller.scroll_to(std::min(_scroller.first() + rows, index));
}

bool TableViewport::see_row(int n) {
  const auto rows = _rows();
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i]->row() != n + 1) continue;
    see(static_cast<int>(i) - 1);
    return true;
  }
  return false;
}

bool TableViewport::reveal_named(const std::string& name, const std::vector<std::string>& prefixes,
                                 const std::string& open_ended) {
  for (const std::string& prefix : prefixes) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    int n = 0;
    auto [end, error] = std::from_chars(first, last, n);
    if (error != std::errc() || end == first || (*first < '0' || *first > '9')) return false;
    if (end != last && (prefix != open_ended || *end != '-')) return false;
    if (!see_row(n)) return false;
    tk::Interp::get().call({"update", "idletasks"});
    return true;
  }
  return false;
}

void TableViewport::take_new_row(const TableRow& row) const {
  for (const auto& cell : row.cells()) take_new_widget(cell.widget);
}

void TableViewport::measure(const std::vector<TableRow*>& rows) {
  auto tallest = [](const TableRow& row) {
    int h = 0;
    for (const auto& cell : row.cells()) h = std::max(h, cell.widget.winfo_int("reqheight"));
    return h;
  };
  // Measured at every refresh: criterion headings (buttons) added later make the title
  // row taller than its first labels.
  if (!rows.empty()) _title_height = tallest(*rows.front());
  if (rows.size() > 1) _row_height = std::max(1, tallest(*rows[1]));
}

// Gridding more or fewer rows changes the frame's request, which may change its height
// again: a height seen two events ago means the two layouts feed each other, and the
// second one is kept.
void TableViewport::on_configure(int height) {
  if (height == _height_before_last) return;
  _height_before_last = _last_height;
  _last_height = height;
  _frame_height = height - 2 * std::stoi(_table.cget("-borderwidth"));
  if (_row_height > 0) _scroller.set_capacity((_frame_height - _title_height) / _row_height);
}

void TableViewport::grid_in_view() {
  auto rows = _rows();
  if (rows.empty()) return;
  rows.front()->grid_cells(0, _columns);
  int first = _scroller.first(), last = first + _scroller.shown();
  std::vector<std::string> in_view;
  for (const auto& cell : rows.front()->cells()) in_view.push_back(cell.widget.path());
  for (size_t i = 1; i < rows.size(); ++i) {
    int position = static_cast<int>(i) - 1;
    if (position >= first && position < last) {
      rows[i]->grid_cells(position - first + 1, _columns);
      for (const auto& cell : rows[i]->cells()) in_view.push_back(cell.widget.path());
    } else {
      rows[i]->ungrid_cells();
    }
  }
  stack_in_view_order(in_view);
}

// Tab walks a frame's children in stacking order, which is the order the widgets were
// made: rows sorted since and columns inserted later would be visited out of place. The
// cells in view are raised in the order they are seen, so Tab follows the screen.
void TableViewport::stack_in_view_order(const std::vector<std::string>& in_view) {
  if (in_view == _stacked) return;
  auto& interp = tk::Interp::get();
  for (const auto& path : in_view) interp.call({"raise", path});
  _stacked = in_view;
}

// ---- FrameScrollable ----------------------------------------------------------------------

FrameScrollable::FrameScrollable(const tk::Widget& parent, AutomationNames& names,
                                 const tk::Args& options)
    : tk::Widget(tk::Widget::create("frame", parent, options, "scroll")), _rows(*this) {
  names.set_name(*this, "scroll");
  _viewport = tk::Widget::create("frame", *this, {"-width", "1", "-height", "1"}, "vp");
  names.set_name(_viewport, "scroll-canvas");
  _sheet = tk::Widget::create("frame", _viewport, {}, "in");
  names.set_name(_sheet, "scroll-frame");
  _xscrollbar = tk::Widget::create("scrollbar", *this, {"-orient", "horizontal"}, "hsb");
  const std::string xcmd = tk::Interp::get().add_command(
      [this](const tk::Args& args) {
        on_xscroll(args);
        return std::string();
      },
      _xscrollbar.path());
  _xscrollbar.configure({"-command", xcmd});

  // The list itself is the one Tab stop (its owner makes the viewport take the focus and
  // the keys scroll it); the scroll bars stay for the mouse.
  for (const tk::Widget& bar : {_rows.scrollbar(), _xscrollbar}) bar.configure({"-takefocus", "0"});
  _viewport.grid({"-row", "0", "-column", "0", "-sticky", "nsew"});
  _rows.scrollbar().grid({"-row", "0", "-column", "1", "-sticky", "ns"});
  _xscrollbar.grid({"-row", "1", "-column", "0", "-sticky", "ew"});
  tk::Interp::get().call({"grid", "rowconfigure", path(), "0", "-weight", "1"});
  tk::Interp::get().call({"grid", "columnconfigure", path(), "0", "-weight", "1"});

  _rows.set_sideways([this](int units) { scroll_x_to(_x_offset + units * sideways_unit); });
  for (const tk::Widget& w :
       std::initializer_list<tk::Widget>{*this, _viewport, _sheet, _xscrollbar})
    _rows.take_events(w);
  _viewport.bind("<Configure>",
                 [this](const tk::Args& a) {
                   on_viewport_configure(std::stoi(a.at(0)), std::stoi(a.at(1)));
                   return std::string();
                 },
                 {"%w", "%h"});
  place_sheet();
  show_xscrollbar();
}

FrameScrollable::~FrameScrollable() { destroy(); }

void FrameScrollable::set_content(int count, int row_height, int sheet_width, int width_cap) {
  _row_height = std::max(1, row_height);
  _sheet_width = std::clamp(sheet_width, 1, max_sheet_width);
  // A focus ring, when the owner gives the viewport one, is drawn inside its size.
  const int ring = 2 * std::stoi(_viewport.cget("-highlightthickness"));
  int height = std::min(count * _row_height, max_request_height) + ring;
  int width = std::min(_sheet_width + ring, std::max(1, width_cap));
  _viewport.configure(
      {"-height", std::to_string(std::max(1, height)), "-width", std::to_string(width)});
  _rows.set_count(count);
  _rows.set_capacity((_viewport.winfo_int("height") - ring) / _row_height);
  scroll_x_to(_x_offset);
}

void FrameScrollable::on_viewport_configure(int width, int height) {
  const int ring = 2 * std::stoi(_viewport.cget("-highlightthickness"));
  _view_width = std::max(1, width - ring);
  _rows.set_capacity((height - ring) / _row_height);
  scroll_x_to(_x_offset);
}

void FrameScrollable::scroll_x_to(int offset) {
  _x_offset = std::clamp(offset, 0, std::max(0, _sheet_width - _view_width));
  place_sheet();
  show_xscrollbar();
}

void FrameScrollable::on_xscroll(const tk::Args& args) {
  scroll_x_to(scrollbar_target(args, _x_offset, _sheet_width, sideways_unit, _view_width));
}

void FrameScrollable::place_sheet() const {
  int height = std::max(1, _rows.capacity() * _row_height);
  _sheet.place({"-x", std::to_string(-_x_offset), "-y", "0", "-width", std::to_string(_sheet_width),
                "-height", std::to_string(height)});
}

void FrameScrollable::show_xscrollbar() const {
  double whole = std::max(1, _sheet_width);
  _xscrollbar.call(
      {"set", fraction(_x_offset / whole), fraction((_x_offset + _view_width) / whole)});
}

}  // namespace ordinex
