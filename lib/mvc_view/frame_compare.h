// The compare screen: every pair of tasks for one criterion, one row per pair with the
// left task's name, a result button and the right task's name. Each press of a result
// button moves the pair to its next result and stores it in the model at once. The rows
// are reused from one criterion (or document) to the next: show() refills them from the
// model, adding or destroying rows as the number of pairs changes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvc_view/frame_scrollable.h"
#include "mvc_view/table_row.h"
#include "tk_layer.h"

namespace ordinex {

class View;

// One pair of the compare screen. Its widgets live until the row is destroyed.
class CompRow : public TableRow {
 public:
  CompRow(tk::Widget table_frame, int row) : TableRow(std::move(table_frame), row) {}
  ~CompRow() override;

  // Makes the three cells: left name, result button "compare-{r}", right name.
  void create();
  void set_info(const std::string& critid, const std::string& compid, const std::string& leftid,
                const std::string& leftname, const std::string& rightid,
                const std::string& rightname, std::optional<int> result);
  // Destroys the row's widgets and its button command.
  void destroy_widgets();

  const std::optional<int>& result() const { return _result; }
  const std::string& leftname() const { return _leftname; }
  const std::string& rightname() const { return _rightname; }
  const std::string& critid() const { return _critid; }
  const std::string& compid() const { return _compid; }
  const tk::Widget& button() const { return _cells.at(1).widget; }

  // Next result in the cycle undecided -> 1 -> 0 -> undecided.
  static std::optional<int> next_result(std::optional<int> result);

 private:
  void on_result_pressed();
  void show_result() const;

  std::string _critid, _compid, _leftid, _leftname, _rightid, _rightname;
  std::optional<int> _result;
  std::string _result_cmd;
};

class FrameCompare : public tk::Widget {
 public:
  // Builds the (empty) screen frame in root, automation name "compare".
  explicit FrameCompare(const tk::Widget& root, const tk::Args& options = {});
  // Destroys the screen's widgets.
  ~FrameCompare();
  FrameCompare(const FrameCompare&) = delete;
  FrameCompare& operator=(const FrameCompare&) = delete;

  // Builds the header and one row per comparison of critid; show() fills and draws them.
  void init(View* parent, const std::string& critid);
  // Shows the pairs of critid: refills the rows from the model, redraws, grids the screen.
  void show(const std::string& critid);
  // Takes the screen out of the root window's grid; its rows remain.
  void hide();

  const std::string& critid() const { return _critid; }
  const std::string& crit() const { return _crit; }
  const std::vector<std::unique_ptr<CompRow>>& table() const { return _table; }

  // Button handlers, public so that tests and callers can run them directly.
  void on_done();
  void on_sort();

 private:
  void build_header();
  void fill_rows();
  CompRow& append_row();
  void redraw();
  void force_new_windows();

  View* _parent = nullptr;
  std::vector<std::unique_ptr<CompRow>> _table;
  std::string _critid = "unset";
  std::string _crit = "unset";
  tk::Widget _crit_label;
  tk::Widget _context_label;
  std::unique_ptr<FrameScrollable> _scrollable;
  size_t _forced_rows = 0;  // leading rows (in creation order) whose X windows exist
};

}  // namespace ordinex
