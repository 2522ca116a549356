#include "mvc_view/frame_compare.h"

#include <algorithm>
#include <tuple>

#include "common/constants.h"
#include "model.h"
#include "svc.h"
#include "view.h"

namespace ordinex {

namespace {

struct ResultLook {
  const char* text;
  const char* left_bg;
  const char* right_bg;
};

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
  auto key = [](const CompRow& r) {
    return std::tuple<bool, int, const std::string&, const std::string&>(
        !r.result().has_value(), r.result().value_or(0), r.leftname(), r.rightname());
  };
  return key(*a) > key(*b);
}

}  // namespace

// ---- CompRow ----------------------------------------------------------------------------

CompRow::~CompRow() = default;

void CompRow::create() {
  _kind = "task";
  const tk::Args label_opts{"-text", "unset", "-anchor", "w", "-relief", "ridge"};
  auto left = tk::Widget::create("label", _table_frame, label_opts, "l");
  auto button = tk::Widget::create("button", _table_frame, {"-height", "1", "-justify", "center"}, "b");
  auto right = tk::Widget::create("label", _table_frame, label_opts, "r");
  _result_cmd = tk::Interp::get().add_command([this] { on_result_pressed(); }, button.path());
  button.configure({"-command", _result_cmd});
  set_auto_name(button, "compare-" + std::to_string(_row));
  _cells = {Cell{left, 0, "cmp", {}}, Cell{button, 1, "cmp", {}}, Cell{right, 2, "cmp", {}}};
}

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
  const auto& look = look_of(_result);
  _cells.at(0).widget.configure({"-text", _leftname, "-background", look.left_bg});
  _cells.at(1).widget.configure({"-text", look.text});
  _cells.at(2).widget.configure({"-text", _rightname, "-background", look.right_bg});
}

std::optional<int> CompRow::next_result(std::optional<int> result) {
  if (!result) return 1;
  if (*result == 1) return 0;
  return std::nullopt;
}

void CompRow::on_result_pressed() {
  _result = next_result(_result);
  svc::model->comps.compare(_critid, _leftid, _rightid, _result);
  show_result();
}

void CompRow::show_result() const {
  const auto& look = look_of(_result);
  _cells.at(0).widget.configure({"-background", look.left_bg});
  _cells.at(1).widget.configure({"-text", look.text});
  _cells.at(2).widget.configure({"-background", look.right_bg});
}

// One destroy for the three widgets and a direct delete of the one command the row owns:
// cheaper than destroying cell by cell when hundreds of rows go at once.
void CompRow::destroy_widgets() {
  if (_cells.empty()) return;
  auto& interp = tk::Interp::get();
  tk::Args words{"destroy"};
  for (const auto& cell : _cells) words.push_back(cell.widget.path());
  interp.try_call(words);
  interp.delete_command(_result_cmd);
  _cells.clear();
}

// ---- FrameCompare -------------------------------------------------------------------------

FrameCompare::FrameCompare(const tk::Widget& root, const tk::Args& options)
    : tk::Widget(tk::Widget::create("frame", root, options, "compare")) {
  set_auto_name(*this, "compare");
}

FrameCompare::~FrameCompare() { destroy(); }

void FrameCompare::init(View* parent, const std::string& critid) {
  _parent = parent;
  _critid = critid;
  _crit = svc::model->crits.name_for(critid);
  build_header();
  const auto& comps = svc::model->comps.comps_for_crit(critid);
  for (size_t r = 0; r < comps.size(); ++r) append_row();
}

void FrameCompare::build_header() {
  auto sub = tk::Widget::create("frame", *this,
                                {"-borderwidth", std::to_string(Constants::frame_borderwidth)}, "sub");
  sub.grid({"-row", "0", "-column", "0", "-columnspan", "3", "-sticky", "nsew", "-pady", "10"});
  set_auto_name(sub, "compare-subframe");

  auto& interp = tk::Interp::get();
  auto done = tk::Widget::create("button", sub, {"-text", "Done", "-height", "1"}, "done");
  done.configure({"-command", interp.add_command([this] { on_done(); }, done.path())});
  done.grid({"-row", "0", "-column", "0"});
  set_auto_name(done, "compare-done");

  auto sort = tk::Widget::create("button", sub, {"-text", "Sort", "-height", "1"}, "sort");
  sort.configure({"-command", interp.add_command([this] { on_sort(); }, sort.path())});
  sort.grid({"-row", "0", "-column", "1"});
  set_auto_name(sort, "compare-sort");

  const tk::Args label_opts{"-text", "unset", "-font", View::font, "-relief", "ridge", "-justify", "left"};
  _crit_label = tk::Widget::create("label", sub, label_opts, "crit");
  _crit_label.grid({"-row", "0", "-column", "2", "-columnspan", "2", "-sticky", "news"});
  set_auto_name(_crit_label, "compare-crit");

  _context_label = tk::Widget::create("label", sub, label_opts, "ctx");
  _context_label.configure({"-pady", "10"});
  _context_label.grid({"-row", "1", "-column", "0", "-columnspan", "3", "-sticky", "news"});
  set_auto_name(_context_label, "compare-context");

  _scrollable = std::make_unique<FrameScrollable>(sub);
  _scrollable->grid({"-row", "2", "-column", "0", "-columnspan", "3", "-sticky", "nw"});
}

CompRow& FrameCompare::append_row() {
  int r = static_cast<int>(_table.size());
  _table.push_back(std::make_unique<CompRow>(_scrollable->scrolled_frame(), r));
  _table.back()->create();
  return *_table.back();
}

void FrameCompare::show(const std::string& critid) {
  _critid = critid;
  _crit = svc::model->crits.name_for(critid);
  _crit_label.configure({"-text", "Compare using criteria: " + _crit});
  _context_label.configure({"-text", svc::model->crits.context(critid)});
  fill_rows();
  redraw();
  grid({"-row", "0", "-column", "0", "-sticky", "w", "-padx", "20"});
  if (_parent) _parent->update_screen();
}

// Rows are filled in creation order (row number r gets the r-th comparison), so that
// "compare-{r}" always names the r-th comparison and surplus rows are the newest ones:
// a later growth then never repeats an automation name still in use.
void FrameCompare::fill_rows() {
  std::stable_sort(_table.begin(), _table.end(),
                   [](const auto& a, const auto& b) { return a->row() < b->row(); });
  auto& model = *svc::model;
  size_t r = 0;
  for (const auto& [compid, result] : model.comps.comps_for_crit(_critid).items()) {
    auto [leftid, rightid] = model.comps.taskids_for(compid);
    CompRow& row = r < _table.size() ? *_table[r] : append_row();
    std::optional<int> res;
    if (!result.is_null()) res = result.template get<int>();
    row.set_info(_critid, compid, leftid, model.tasks.name_for(leftid), rightid,
                 model.tasks.name_for(rightid), res);
    ++r;
  }
  for (size_t i = r; i < _table.size(); ++i) _table[i]->destroy_widgets();
  _table.resize(r);
  force_new_windows();
}

void FrameCompare::force_new_windows() {
  _forced_rows = std::min(_forced_rows, _table.size());
  std::vector<tk::Widget> fresh;
  for (size_t i = _forced_rows; i < _table.size(); ++i)
    for (const auto& cell : _table[i]->cells()) fresh.push_back(cell.widget);
  force_windows_in_reverse(fresh);
  _forced_rows = _table.size();
}

void FrameCompare::redraw() {
  std::stable_sort(_table.begin(), _table.end(), sorts_before);
  for (size_t i = 0; i < _table.size(); ++i) _table[i]->grid_cells(static_cast<int>(i) + 1);
}

void FrameCompare::hide() { grid_forget(); }

void FrameCompare::on_done() {
  hide();
  if (_parent) _parent->show_main_frame();
}

void FrameCompare::on_sort() {
  redraw();
  if (_parent) _parent->update_screen();
}

}  // namespace ordinex
