/*
 * Shows the comparisons of one criterion in a list whose widgets follow the number of rows in
 * view. _table holds one CompRow per comparison in display order, and _slots is a pool of widget
 * triples that layout() refills from the visible part of it. init() must run once before show(),
 * which fills and sorts the table, measures the columns and lays out the slots. A row number stays
 * with its comparison and names the button, while the index in _table can change at each sort, so
 * the two must not be mixed.
 */
#include "mvc_view/frame_compare.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <unordered_map>

#include "common/constants.h"
#include "model.h"
#include "mvc_view/compare_controls.h"
#include "mvc_view/screen_layout.h"

namespace ordinex {

namespace {

struct ResultLook {
  const char* text;
  const char* left_bg;
  const char* right_bg;
};

// Returns one of three statics, so that PairSlot::show() can compare looks by address. Green marks
// the better side; a value other than 1 counts as right better.
const ResultLook& look_of(const std::optional<int>& result) {
  static const ResultLook undecided{" ~ ", "lightgray", "lightgray"};
  static const ResultLook left_better{"<--", "green", "darkgray"};
  static const ResultLook right_better{"-->", "darkgray", "green"};
  if (!result) return undecided;
  return *result == 1 ? left_better : right_better;
}

// Redraw order: undecided first, then result 1, then 0; within a group by left name,
// then right name, each from highest to lowest code point (UTF-8 bytes compare alike).
bool sorts_before(const std::unique_ptr<CompRow>& a, const std::unique_ptr<CompRow>& b) {
  // Compared with > so that the larger key comes first: true (undecided) before false, then 1
  // before 0. Results 0, none, 1 come out as none, 1, 0. value_or(0) gives undecided rows the same
  // middle part, so their names decide.
  auto key = [](const CompRow& r) {
    return std::tuple<bool, int, const std::string&, const std::string&>(
        !r.result().has_value(), r.result().value_or(0), r.leftname(), r.rightname());
  };
  return key(*a) > key(*b);
}

// The r of "compare-{r}", or -1 when name is not such a name.
int pair_number(const std::string& name) {
  static const std::string prefix = "compare-";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  int r = -1;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  auto [end, ec] = std::from_chars(first, last, r);
  // The whole rest must be a number: "compare-12" gives 12, "compare-12x" stops early and gives
  // -1, "compare--3" parses but is negative, and a number too large for int fails through ec.
  return ec == std::errc() && end == last && r >= 0 ? r : -1;
}

}  // namespace

// ---- CompRow ------------------------------------------------------------------------------

void CompRow::set_info(const std::string& critid, const std::string& compid,
                       const std::string& leftid, const std::string& leftname,
                       const std::string& rightid, const std::string& rightname,
                       std::optional<int> result) {
  _critid = critid;
  _compid = compid;
  _leftid = leftid;
  _leftname = leftname;
  _rightid = rightid;
  _rightname = rightname;
  _result = result;
}

// Cycles undecided, 1, 0, undecided, so three steps lead back to the start.
std::optional<int> CompRow::next_result(std::optional<int> result) {
  if (!result) return 1;
  if (*result == 1) return 0;
  return std::nullopt;
}

// ---- PairSlot -----------------------------------------------------------------------------

PairSlot::PairSlot(const tk::Widget& sheet, int slot, AutomationNames& names,
                   std::function<void()> on_press)
    : TableRow(sheet, slot), _names(names) {
  const tk::Args label_opts{"-text", "unset", "-anchor", "w", "-relief", "ridge"};
  auto left = tk::Widget::create("label", _table_frame, label_opts, "l");
  // Out of Tab's way: the list itself takes the focus and the pair keys.
  auto button = tk::Widget::create("button", _table_frame,
                                   {"-height", "1", "-justify", "center", "-takefocus", "0"}, "b");
  auto right = tk::Widget::create("label", _table_frame, label_opts, "r");
  button.set_command(std::move(on_press));
  // The order matters: other methods take 0 and 2 for the names and 1 for the button.
  _cells = {Cell{left}, Cell{button}, Cell{right}};
}

PairSlot::~PairSlot() {
  if (_cells.empty()) return;
  auto& interp = tk::Interp::get();
  tk::Args words{"destroy"};
  for (const auto& cell : _cells) words.push_back(cell.widget.path());
  interp.delete_commands_of(_cells.at(1).widget.path());
  interp.try_call(words);
}

void PairSlot::show(const CompRow& row, const std::string& left_text,
                    const std::string& right_text) {
  const auto& look = look_of(row.result());
  // Kept before the early return: a renamed task can be cut to the same visible text, and the
  // tooltip needs the full name as it is now.
  _left = row.leftname();
  _right = row.rightname();
  Shown shown{row.row(), &look, left_text, right_text};
  if (shown == _shown) return;
  // Read before _shown is replaced. The automation name follows the row, not the slot, so
  // scrolling moves "compare-{r}" to another button.
  const bool same_row = shown.row == _shown.row;
  _shown = std::move(shown);
  _cells.at(0).widget.configure({"-text", left_text, "-background", look.left_bg});
  _cells.at(1).widget.configure({"-text", look.text});
  _cells.at(2).widget.configure({"-text", right_text, "-background", look.right_bg});
  if (!same_row) _names.set_name(_cells.at(1).widget, "compare-" + std::to_string(row.row()));
}

void PairSlot::mark(const std::string& relief, const std::string& background) const {
  if (relief == _relief && background == _background) return;
  _cells.at(1).widget.configure({"-relief", relief, "-background", background});
  _relief = relief;
  _background = background;
}

void PairSlot::place_at(int y, int left_width, int button_width, int right_width,
                        int height) const {
  const std::string ys = std::to_string(y), hs = std::to_string(height);
  // x runs along the row: widths 100, 30 and 100 put the cells at 0, 100 and 130.
  int x = 0;
  const int widths[] = {left_width, button_width, right_width};
  for (size_t i = 0; i < _cells.size(); ++i) {
    _cells[i].widget.place(
        {"-x", std::to_string(x), "-y", ys, "-width", std::to_string(widths[i]), "-height", hs});
    x += widths[i];
  }
}

// ---- FrameCompare -------------------------------------------------------------------------

FrameCompare::FrameCompare(const tk::Widget& root, Model& model, ScreenHost& host,
                           const tk::Args& options)
    : tk::Widget(tk::Widget::create("frame", root, options, "compare")),
      _model(model),
      _host(host) {
  names().set_name(*this, "compare");
}

FrameCompare::~FrameCompare() {
  // The order matters: the revealer goes first so that it cannot call into a half-destroyed
  // screen, the bindings of the shared tag are cleared because a tag outlives its windows, and the
  // slots go before the scrollable frame that holds their widgets.
  names().remove_revealer(*this);
  if (!_names_tag.empty() && tk::Interp::exists()) {
    for (const char* sequence : {"<Enter>", "<Leave>"})
      tk::Interp::get().try_call({"bind", _names_tag, sequence, ""});
  }
  _slots.clear();
  _controls.reset();
  _scrollable.reset();
  destroy();
}

// Call once: a second call would append rows whose numbers are already taken. The rows made here
// have only a number; show() fills in the rest.
void FrameCompare::init(const std::string& critid) {
  _critid = critid;
  _crit = _model.crits.name_for(critid);
  build_header();
  const auto& comps = _model.comps.comps_for_crit(critid);
  for (size_t r = 0; r < comps.size(); ++r)
    _table.push_back(std::make_unique<CompRow>(static_cast<int>(r)));
  names().add_revealer(*this, [this](const std::string& name) { return reveal(name); });
}

void FrameCompare::build_header() {
  _sub = tk::Widget::create("frame", *this,
                            {"-borderwidth", std::to_string(Constants::frame_borderwidth)}, "sub");
  _sub.grid({"-row", std::to_string(subframe_row), "-column", "0", "-columnspan", "3", "-sticky",
             "nsew", "-pady", "10"});
  names().set_name(_sub, "compare-subframe");
  auto& interp = tk::Interp::get();
  interp.call({"grid", "rowconfigure", path(), std::to_string(subframe_row), "-weight", "1"});
  interp.call({"grid", "anchor", path(), "nw"});
  bind("<Configure>",
       [this](const tk::Args& a) {
         on_resize(std::stoi(a.at(0)));
         return std::string();
       },
       {"%w"});

  auto done = tk::Widget::create("button", _sub, {"-text", "Done", "-height", "1"}, "done");
  done.set_command([this] { on_done(); });
  done.grid({"-row", "0", "-column", "0"});
  names().set_name(done, "compare-done");

  auto sort = tk::Widget::create("button", _sub, {"-text", "Sort", "-height", "1"}, "sort");
  sort.set_command([this] { on_sort(); });
  sort.grid({"-row", "0", "-column", "1"});
  names().set_name(sort, "compare-sort");

  const tk::Args label_opts{"-text", "unset",    "-font", ScreenHost::font, "-relief",
                            "ridge", "-justify", "left",  "-anchor",        "w"};
  _crit_label = tk::Widget::create("label", _sub, label_opts, "crit");
  _crit_label.grid({"-row", "0", "-column", "2", "-columnspan", "2", "-sticky", "news"});
  names().set_name(_crit_label, "compare-crit");

  _context_label = tk::Widget::create("label", _sub, label_opts, "ctx");
  _context_label.configure({"-pady", "10"});
  _context_label.grid({"-row", "1", "-column", "0", "-columnspan", "3", "-sticky", "news"});
  names().set_name(_context_label, "compare-context");

  _scrollable = std::make_unique<FrameScrollable>(_sub, names());
  _scrollable->grid(
      {"-row", std::to_string(pairs_row), "-column", "0", "-columnspan", "4", "-sticky", "nsw"});
  interp.call({"grid", "rowconfigure", _sub.path(), std::to_string(pairs_row), "-weight", "1"});
  for (const auto& w : {done, sort, _crit_label, _context_label})
    _scrollable->rows().take_events(w);
  _scrollable->rows().set_layout([this] { layout(); });
  // Made last, because it needs both buttons. layout() and on_resize() are hooked up before this
  // and therefore check _controls for null.
  _controls = std::make_unique<CompareControls>(*this, done, sort);
}

void FrameCompare::show(const std::string& critid) {
  _critid = critid;
  _crit = _model.crits.name_for(critid);
  _crit_label.configure({"-text", "Compare using criteria: " + _crit});
  _context_label.configure({"-text", _model.crits.context(critid)});
  // Long texts wrap instead of widening the screen.
  for (const auto& label : {_crit_label, _context_label}) label.configure({"-wraplength", "700"});
  // Filling comes before sorting, and both before measure(), whose last step draws the table. The
  // list starts at the top at each showing.
  fill_rows();
  sort_table();
  _scrollable->rows().scroll_to(0);
  auto& interp = tk::Interp::get();
  interp.call({"grid", "rowconfigure", ".", "0", "-weight", "1"});
  interp.call({"grid", "columnconfigure", ".", "0", "-weight", "1"});
  // As wide as the window (its content at the left), so that its line of controls can
  // wrap to the window's width.
  grid({"-row", "0", "-column", "0", "-sticky", "nsew", "-padx", std::to_string(side_margin)});
  measure();
  _controls->on_show();
  _host.update_screen();
}

// Rows are filled in creation order (row number r gets the r-th comparison), so that
// "compare-{r}" always names the r-th comparison of the criterion.
void FrameCompare::fill_rows() {
  // The last showing left the table in display order; sorted by row number, _table[r] is row r
  // again.
  std::sort(_table.begin(), _table.end(),
            [](const auto& a, const auto& b) { return a->row() < b->row(); });
  auto& model = _model;
  std::unordered_map<std::string, std::string> names;  // the model looks names up linearly
  for (const auto& taskid : model.tasks.ids()) names.emplace(taskid, model.tasks.name_for(taskid));
  auto name_of = [&](const std::string& taskid) {
    auto it = names.find(taskid);
    return it != names.end() ? it->second : model.tasks.name_for(taskid);
  };
  size_t r = 0;
  for (const auto& [compid, result] : model.comps.comps_for_crit(_critid).items()) {
    auto [leftid, rightid] = model.comps.taskids_for(compid);
    // The number of comparisons may have changed since the last fill: a table of 3 gets rows 3 and
    // 4 for 5 comparisons, and with 1 comparison the resize below drops rows 1 and 2.
    if (r == _table.size()) _table.push_back(std::make_unique<CompRow>(static_cast<int>(r)));
    std::optional<int> res;
    if (!result.is_null()) res = result.template get<int>();
    _table[r]->set_info(_critid, compid, leftid, name_of(leftid), rightid, name_of(rightid), res);
    ++r;
  }
  _table.resize(r);
}

// Column widths from the widest task name and result text, so that the columns stay put
// while the rows in view change; the row height from a slot's widgets.
void FrameCompare::measure() {
  std::vector<std::string> texts;
  for (const auto& taskid : _model.tasks.ids()) texts.push_back(_model.tasks.name_for(taskid));
  resize_pool(std::max<size_t>(_slots.size(), 1));
  const PairSlot& probe = *_slots.front();
  const tk::Widget& label = probe.cells().at(0).widget;
  const tk::Widget& button = probe.cells().at(1).widget;
  const std::string saved = label.cget("-text");
  // An empty label's requested width is just its borders and padding. The saved text must be put
  // back: PairSlot::show() skips texts it has already set and would leave the label blank.
  label.configure({"-text", ""});
  int label_extra = label.winfo_int("reqwidth");
  label.configure({"-text", saved});
  _label_extra = label_extra;
  int widest = 0;
  for (const auto& text : texts) widest = std::max(widest, text_width(text));
  _full_name_width = label_extra + widest;
  const std::string saved_button = button.cget("-text");
  _button_width = 0;
  // The same texts as in look_of(); a new one there must be added here, or the button's column may
  // be too narrow.
  for (const char* text : {" ~ ", "<--", "-->"}) {
    button.configure({"-text", text});
    _button_width = std::max(_button_width, button.winfo_int("reqwidth"));
  }
  button.configure({"-text", saved_button});
  _row_height = std::max(label.winfo_int("reqheight"), button.winfo_int("reqheight"));
  int root_width = tk::Widget::root().winfo_int("width");
  if (root_width < 100) root_width = Constants::view_height;  // not yet mapped: the default width
  fit_list(root_width - 2 * side_margin);
  // resize_pool() places slots only when the pool grows, so changed widths and heights need this
  // call.
  place_slots();
  layout();
}

// The list is as wide as its pairs, up to the screen's width (then it scrolls sideways).
// Long names are cut to their column, so that both names of a pair stay in view.
void FrameCompare::fit_list(int screen_width) {
  const int cap = screen_width - 2 * Constants::frame_borderwidth - 30;
  // The list's focus ring takes its width inside the viewport.
  const int ring = 2 * std::stoi(_scrollable->viewport().cget("-highlightthickness"));
  // Each name gets half of what the button and ring leave, at least _label_extra + 40 and at most
  // its full width. With cap 500, ring 4, button 40 and extra 10 the half is 228, so a column
  // needing 300 is cut and one needing 120 keeps 120. With cap 100 the half is 28, so the 300
  // column gets 50, and the list of 140 scrolls sideways.
  const int name_width =
      std::min(_full_name_width, std::max(_label_extra + 40, (cap - ring - _button_width) / 2));
  if (name_width != _name_width) _fitted.clear();
  _name_width = name_width;
  _scrollable->set_content(static_cast<int>(_table.size()), _row_height,
                           2 * _name_width + _button_width, cap);
}

const std::string& FrameCompare::fitted(const std::string& name) {
  auto found = _fitted.find(name);
  if (found != _fitted.end()) return found->second;
  // The label's border and padding come off first, as only the text is measured. The returned
  // reference stays good while further names are added, since unordered_map does not move its
  // elements; it ends when fit_list() clears the map. layout() relies on this when it holds two at
  // once.
  const int room = _name_width - _label_extra;
  auto width_of = [this](const std::string& text) { return text_width(text); };
  const std::string shown = ScreenLayout::cut_to_width(name, room, width_of);
  return _fitted.emplace(name, shown).first->second;
}

// A text's width in Tk's default font, in pixels; measured once (the names are measured
// for the columns' width and again when fitted to them).
int FrameCompare::text_width(const std::string& text) {
  auto found = _widths.find(text);
  if (found != _widths.end()) return found->second;
  const int width = std::stoi(tk::Interp::get().call({"font", "measure", "TkDefaultFont", text}));
  // Bounds the cache by dropping it whole. Callers get the width by value, so nothing points into
  // it.
  if (_widths.size() > max_measured) _widths.clear();
  return _widths.emplace(text, width).first->second;
}

// The name labels of every slot share one tag whose bindings show the tooltip: bound
// once, not twice per label.
const std::string& FrameCompare::names_tag() {
  // Made on first use; later calls return the same tag, so the two Tcl commands are created once.
  if (!_names_tag.empty()) return _names_tag;
  auto& interp = tk::Interp::get();
  const std::string enter = interp.add_command(
      [this](const tk::Args& a) {
        if (a.size() == 3) on_name_enter(a[0], std::stoi(a[1]), std::stoi(a[2]));
        return std::string();
      },
      path());
  const std::string leave = interp.add_command([this] { hide_tooltip(); }, path());
  _names_tag = "CompareNames" + path();
  interp.call({"bind", _names_tag, "<Enter>", tk::script({enter, "%W", "%X", "%Y"})});
  interp.call({"bind", _names_tag, "<Leave>", leave});
  return _names_tag;
}

// The binding is shared, so the slot is found by the widget path Tk puts in for %W; columns 0 and
// 2 are the names.
void FrameCompare::on_name_enter(const std::string& label, int x, int y) {
  for (const auto& slot : _slots)
    for (int column : {0, 2})
      if (slot->cells().at(column).widget.path() == label) return show_tooltip(*slot, column, x, y);
}

// A name cut short shows whole in a tooltip while the pointer is over it.
void FrameCompare::show_tooltip(const PairSlot& slot, int column, int x, int y) {
  const std::string& name = slot.full_name(column);
  if (slot.cells().at(column).widget.cget("-text") == name) return;
  if (!_tooltip) _tooltip = std::make_unique<Tooltip>(*this, names(), "compare-tooltip");
  _tooltip->show(name, x, y);
}

void FrameCompare::hide_tooltip() {
  if (_tooltip) _tooltip->hide();
}

// The window's width changed (the screen is as wide as the window): the list and the
// line of controls follow it.
void FrameCompare::on_resize(int width) {
  // Configure events also come for a changed height; with the same width there is nothing to
  // refit.
  if (width == _width) return;
  _width = width;
  if (_controls) _controls->flow(width);
  if (_row_height > 1) {  // measured by show
    fit_list(width);
    place_slots();
    layout();
  }
}

void FrameCompare::layout() {
  const auto& rows = _scrollable->rows();
  // One slot per visible row: with first row 40 and 20 shown, slots 0 to 19 take table indexes 40
  // to 59. fit_list() tells the scrolled rows the table's size, so a table that shrinks needs a
  // new fit_list() before the next layout.
  resize_pool(static_cast<size_t>(rows.shown()));
  for (size_t i = 0; i < _slots.size(); ++i) {
    const CompRow& row = *_table[rows.first() + i];
    _slots[i]->show(row, fitted(row.leftname()), fitted(row.rightname()));
  }
  if (_controls) _controls->on_layout();
}

void FrameCompare::resize_pool(size_t count) {
  // Slots leave and join at the end only, so slot i stays i-th from the top and the number
  // captured by its press handler stays right.
  size_t before = _slots.size();
  while (_slots.size() > count) _slots.pop_back();
  while (_slots.size() < count) {
    size_t slot = _slots.size();
    _slots.push_back(std::make_unique<PairSlot>(_scrollable->scrolled_frame(),
                                                static_cast<int>(slot), names(),
                                                [this, slot] { press_slot(slot); }));
    const auto& cells = _slots.back()->cells();
    const auto& rows = _scrollable->rows();
    rows.take_new_widget(cells.at(0).widget, "Label", names_tag());
    rows.take_new_widget(cells.at(1).widget, "Button");
    rows.take_new_widget(cells.at(2).widget, "Label", names_tag());
  }
  // Removing slots leaves the others in place; new ones have no place yet.
  if (_slots.size() > before) place_slots();
}

void FrameCompare::place_slots() const {
  for (size_t i = 0; i < _slots.size(); ++i)
    _slots[i]->place_at(static_cast<int>(i) * _row_height, _name_width, _button_width, _name_width,
                        _row_height);
}

// The row does not move until the next redraw; the press is one undo step.
void FrameCompare::press_slot(size_t slot) {
  // The slot is turned into a table index at the press, not when the handler was made, because
  // scrolling changes which row a slot shows.
  size_t index = static_cast<size_t>(_scrollable->rows().first()) + slot;
  if (slot >= _slots.size() || index >= _table.size()) return;
  _controls->press(index);
}

void FrameCompare::redraw() {
  sort_table();
  layout();
}

void FrameCompare::sort_table() {
  std::stable_sort(_table.begin(), _table.end(), sorts_before);
  // The inverse of the table order: rows 2, 0, 1 from the top give _index_of_row {1, 2, 0}. -1
  // marks a number no row has.
  _index_of_row.assign(_table.size(), -1);
  for (size_t i = 0; i < _table.size(); ++i) {
    const int r = _table[i]->row();
    if (r >= 0 && static_cast<size_t>(r) < _index_of_row.size())
      _index_of_row[r] = static_cast<int>(i);
  }
}

// From the places noted at the last sort; should the table have changed since, by a look
// through it.
int FrameCompare::index_of_pair(int r) const {
  if (r < 0) return -1;
  if (static_cast<size_t>(r) < _index_of_row.size()) {
    const int index = _index_of_row[r];
    // The noted place counts only if the row there still has number r.
    if (index >= 0 && static_cast<size_t>(index) < _table.size() && _table[index]->row() == r)
      return index;
  }
  for (size_t i = 0; i < _table.size(); ++i)
    if (_table[i]->row() == r) return static_cast<int>(i);
  return -1;
}

bool FrameCompare::see_pair(int r) {
  const int index = index_of_pair(r);
  if (index < 0) return false;
  _scrollable->rows().see(index);
  return true;
}

std::vector<int> FrameCompare::shown_pairs() const {
  std::vector<int> out;
  const auto& rows = _scrollable->rows();
  for (int i = 0; i < rows.shown(); ++i) out.push_back(_table[rows.first() + i]->row());
  return out;
}

const PairSlot* FrameCompare::slot_of(int r) const {
  const auto& rows = _scrollable->rows();
  // The pool is refilled by layout(), so it may be shorter than the range in view; a pair out of
  // view gives null.
  for (int i = 0; i < rows.shown() && static_cast<size_t>(i) < _slots.size(); ++i)
    if (_table[rows.first() + i]->row() == r) return _slots[i].get();
  return nullptr;
}

// The agent's "see": a name "compare-{r}" of this screen's pairs is brought into view.
bool FrameCompare::reveal(const std::string& name) {
  int r = pair_number(name);
  // The name is not a pair's, or this screen is not the one mapped.
  if (r < 0 || !winfo_int("ismapped")) return false;
  if (!see_pair(r)) return false;
  // Lets Tk finish the pending layout, so that the button has its new place when the caller looks
  // for it.
  tk::Interp::get().call({"update", "idletasks"});
  return true;
}

void FrameCompare::hide() {
  hide_tooltip();
  grid_forget();
}

void FrameCompare::on_done() {
  hide();
  _host.show_main_frame();
}

void FrameCompare::on_sort() {
  redraw();
  _host.update_screen();
}

}  // namespace ordinex
