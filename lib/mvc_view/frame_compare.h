// The compare screen: every pair of tasks for one criterion, one row per pair with the
// left task's name, a result button and the right task's name. Each press of a result
// button moves the pair to its next result and stores it in the model at once.
//
// A criterion of 300 tasks has 44,850 pairs, so the rows are virtual: the table holds one
// CompRow (data only) per pair, in redraw order, and only the rows in view have widgets.
// A small pool of PairSlots (label, button, label) sits in the scrollable frame's sheet,
// one slot per row in view; scrolling refills the slots with other rows. A slot's button
// carries the automation name "compare-{r}" of the pair it shows at the moment, so names
// stay those of the pairs; see_pair(r) brings pair r into view, shown_pairs() tells which
// pairs are in view, top to bottom.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "mvc_view/frame_scrollable.h"
#include "mvc_view/screen_host.h"
#include "mvc_view/table_row.h"
#include "mvc_view/tooltip.h"
#include "tk_layer.h"

namespace ordinex {

class CompareControls;
class Model;

// One pair of the compare screen; r (row()) is fixed when the row is made: the r-th
// comparison of the criterion shown.
class CompRow {
 public:
  explicit CompRow(int row) : _row(row) {}

  void set_info(const std::string& critid, const std::string& compid, const std::string& leftid,
                const std::string& leftname, const std::string& rightid,
                const std::string& rightname, std::optional<int> result);
  int row() const { return _row; }
  const std::optional<int>& result() const { return _result; }
  const std::string& leftname() const { return _leftname; }
  const std::string& rightname() const { return _rightname; }
  const std::string& critid() const { return _critid; }
  const std::string& compid() const { return _compid; }
  const std::string& leftid() const { return _leftid; }
  const std::string& rightid() const { return _rightid; }
  // The result as the model now holds it (the model is not written).
  void set_result(std::optional<int> result) { _result = result; }

  // Next result in the cycle undecided -> 1 -> 0 -> undecided.
  static std::optional<int> next_result(std::optional<int> result);

 private:
  int _row;
  std::string _critid, _compid, _leftid, _leftname, _rightid, _rightname;
  std::optional<int> _result;
};

// The widgets of one row in view: left name, result button, right name (cells of kind
// "cmp" at columns 0 to 2). Shows whichever CompRow it is given.
class PairSlot : public TableRow {
 public:
  // Makes the three widgets in sheet; on_press runs when the button is pressed. The button
  // is named through names.
  PairSlot(const tk::Widget& sheet, int slot, AutomationNames& names,
           std::function<void()> on_press);
  ~PairSlot() override;

  // Texts, colours and the button's automation name of row; the names as given (cut to
  // their column), the full names kept for the tooltip. What the widgets show already is
  // not configured again.
  void show(const CompRow& row, const std::string& left_text, const std::string& right_text);
  // The button's relief and background (the current pair's mark), unless it has them.
  void mark(const std::string& relief, const std::string& background) const;
  // The full name behind the name label at column (0 or 2).
  const std::string& full_name(int column) const { return column == 0 ? _left : _right; }

 private:
  AutomationNames& _names;
  std::string _left, _right;
  // What the widgets show: the pair, its look and the texts; the button's mark.
  struct Shown {
    int row = -1;
    const void* look = nullptr;
    std::string left_text, right_text;
    bool operator==(const Shown&) const = default;
  };
  Shown _shown;
  mutable std::string _relief, _background;

 public:
  // Places the widgets at y, with the columns' widths.
  void place_at(int y, int left_width, int button_width, int right_width, int height) const;
  const tk::Widget& button() const { return _cells.at(1).widget; }
};

class FrameCompare : public tk::Widget {
 public:
  // Grid rows of the screen: the question panel, then the subframe.
  static constexpr int panel_row = 0;
  static constexpr int subframe_row = 1;
  // Grid rows of the subframe: header rows, a free line for controls, then the pairs.
  static constexpr int controls_row = 2;
  static constexpr int pairs_row = 3;
  // Space left and right of the screen in the window, in pixels.
  static constexpr int side_margin = 20;

  // Builds the (empty) screen frame in root, automation name "compare", for the pairs of
  // model; host is the main window.
  FrameCompare(const tk::Widget& root, Model& model, ScreenHost& host,
               const tk::Args& options = {});
  // Destroys the screen's widgets.
  ~FrameCompare();
  FrameCompare(const FrameCompare&) = delete;
  FrameCompare& operator=(const FrameCompare&) = delete;

  // Builds the header and one row per comparison of critid; show() fills and draws them.
  void init(const std::string& critid);
  // Shows the pairs of critid: refills the rows from the model, redraws, grids the screen.
  void show(const std::string& critid);
  // Takes the screen out of the root window's grid; its rows remain.
  void hide();

  const std::string& critid() const { return _critid; }
  const std::string& crit() const { return _crit; }
  // The rows in redraw order.
  const std::vector<std::unique_ptr<CompRow>>& table() const { return _table; }
  // Brings pair r into view; false when there is no such pair.
  bool see_pair(int r);
  // The place of pair r in table(), or -1 when there is no such pair.
  int index_of_pair(int r) const;
  // The pairs (r) in view, top to bottom.
  std::vector<int> shown_pairs() const;
  // The slot showing pair r, or nullptr when it is not in view.
  const PairSlot* slot_of(int r) const;
  FrameScrollable& scrollable() { return *_scrollable; }
  // The subframe, master of the header and of a line of controls at controls_row.
  const tk::Widget& subframe() const { return _sub; }

  // Shows the rows in view again, in the same order (after their results changed).
  void repaint() { layout(); }
  // The keyboard and the line of controls.
  CompareControls& controls() { return *_controls; }
  Model& model() const { return _model; }
  AutomationNames& names() const { return _host.names(); }

  // Button handlers, public so that tests and callers can run them directly.
  void on_done();
  void on_sort();

 private:
  void build_header();
  void fill_rows();
  void redraw();
  // Sorts the table in redraw order and notes where each pair went.
  void sort_table();
  void measure();
  void fit_list(int screen_width);
  void on_resize(int width);
  // name as it fits its column: whole, or cut with "…".
  const std::string& fitted(const std::string& name);
  int text_width(const std::string& text);
  const std::string& names_tag();
  void on_name_enter(const std::string& label, int x, int y);
  void show_tooltip(const PairSlot& slot, int column, int x, int y);
  void hide_tooltip();
  void layout();
  void resize_pool(size_t count);
  void place_slots() const;
  void press_slot(size_t slot);
  bool reveal(const std::string& name);

  Model& _model;
  ScreenHost& _host;
  std::vector<std::unique_ptr<CompRow>> _table;
  std::vector<int> _index_of_row;  // by pair r: its place in _table
  std::vector<std::unique_ptr<PairSlot>> _slots;
  std::string _critid = "unset";
  std::string _crit = "unset";
  tk::Widget _sub;
  tk::Widget _crit_label;
  tk::Widget _context_label;
  std::unique_ptr<FrameScrollable> _scrollable;
  std::unique_ptr<CompareControls> _controls;
  int _name_width = 1, _button_width = 1, _row_height = 1;
  int _width = 0;                                        // of the screen, at the last resize
  int _full_name_width = 1;                              // a name column wide enough for every name
  int _label_extra = 0;                                  // a name label's width without text
  std::unordered_map<std::string, std::string> _fitted;  // for the current column width
  std::unique_ptr<Tooltip> _tooltip;
  static constexpr size_t max_measured = 4096;   // text widths kept
  std::unordered_map<std::string, int> _widths;  // text widths in the default font
  std::string _names_tag;                        // the name labels' shared bind tag, once bound
};

}  // namespace ordinex
