#include "mvc_view/frame_results.h"

#include <algorithm>

#include "common/constants.h"
#include "model.h"
#include "mvc_model/results_table.h"
#include "mvc_view/entry_text.h"
#include "mvc_view/frame_main.h"
#include "mvc_view/results_export.h"
#include "mvc_view/screen_layout.h"

namespace ordinex {

FrameResults::~FrameResults() { clear(); }

void FrameResults::init(FrameMain* parent, const tk::Widget& root, int frame_row) {
  _parent = parent;
  int& min_width = FrameTaskTable::min_task_width;
  for (const auto& name : _model.tasks.names())
    min_width = std::max(min_width, std::min(static_cast<int>(char_count(name)), max_task_width));

  _frame = tk::Widget::create(
      "frame", root, {"-borderwidth", std::to_string(Constants::frame_borderwidth)}, "res");
  _frame.grid({"-row", std::to_string(frame_row), "-column", "0", "-columnspan", "6", "-sticky",
               "nsew", "-pady", "10"});
  _host.names().set_name(_frame, "results");

  make_add_button();

  auto csv = tk::Widget::create("button", _frame, {"-text", "Export..."}, "exp");
  csv.set_command([this] { ResultsExport::run(_model, _host.dialogs(), _frame, task_order()); });
  csv.grid({"-row", "0", "-column", "3"});
  _host.names().set_name(csv, "task-export");
  // Made before the table so that Tab reaches it in the order seen: Add, Export, Chart.
  make_chart_button();
  _find_best.init(_frame, 0, 5, _host.names(), [this] { _host.show_best_frame(); });

  _task_table =
      std::make_unique<FrameTaskTable>(_model, _host, _frame, tk::Args{"-borderwidth", "3"});
  // Wider than the window, the criteria columns scroll sideways; Task and Overall stay.
  _task_table->viewport().scroll_sideways_after(TableRow::crit_start);
  _task_table->init(this);
  _task_table->grid(
      {"-row", "1", "-column", "0", "-columnspan", "6", "-sticky", "nsew", "-pady", "10"});
  // The table is as high as fit_height makes it; its scroll bars stand beside and below,
  // the lines under them, and the row after the lines takes the height left over.
  _task_table->viewport().scrollbar().grid(
      {"-row", "1", "-column", "6", "-sticky", "ns", "-pady", "10"});
  _task_table->viewport().xscrollbar().grid(
      {"-row", "2", "-column", "0", "-columnspan", "6", "-sticky", "ew"});
  auto& interp = tk::Interp::get();
  interp.call({"grid", "propagate", _task_table->path(), "0"});
  interp.call({"grid", "rowconfigure", _frame.path(), std::to_string(kFillRow), "-weight", "1"});
  interp.call({"grid", "columnconfigure", _frame.path(), "5", "-weight", "1"});
  _frame.bind("<Configure>", [this](const tk::Args&) {
    schedule_fit_height();
    return std::string();
  });

  // Rows 3 and 4, under the table's sideways scroll bar; the circular triads in row 5.
  _lines.init(_frame, 3, _host.names());
  _triads.init(_frame, 5, _host.names());
  _best.init(_frame, 6, _host.names());
  _task_table->set_on_change([this] { on_table_change(); });
  on_table_change();
}

void FrameResults::make_chart_button() {
  auto chart = tk::Widget::create("button", _frame, {"-text", "Chart..."}, "chb");
  chart.set_command([this] { on_chart(); });
  chart.grid({"-row", "0", "-column", "4"});
  _host.names().set_name(chart, "task-chart");
}

void FrameResults::on_chart() {
  if (!_task_table) return;
  if (!_chart) _chart = std::make_unique<ChartWindow>(_host.names(), _host.dialogs());
  _chart->open(_model, task_order());
}

void FrameResults::on_table_change() {
  if (!_task_table) return;
  const auto order = task_order();
  _lines.refresh(_model, order);
  _triads.refresh(_model);
  _find_best.refresh(_model);
  _best.refresh(_model);
  if (_chart) _chart->refresh(_model, order);
  schedule_fit_height();
}

void FrameResults::scroll_to_top() {
  if (_task_table) _task_table->viewport().rows().scroll_to(0);
}

void FrameResults::schedule_fit_height() {
  if (!_fit_after.empty() || !_frame.valid()) return;
  auto& interp = tk::Interp::get();
  if (_fit_command.empty()) {
    _fit_command = interp.add_command(
        [this] {
          _fit_after.clear();
          fit_height();
        },
        _frame.path());
  }
  _fit_after = interp.call({"after", "idle", _fit_command});
}

// The rows other than the table's take what they ask for: the area's height less their
// requests (the frame's request less the table's) is the room the table may fill.
void FrameResults::fit_height() {
  if (!_task_table || !_frame.exists()) return;
  const int frame_height = _frame.winfo_int("height");
  if (frame_height <= 1) return;  // not laid out yet: the Configure that follows fits it
  TableViewport& viewport = _task_table->viewport();
  const int current = _task_table->winfo_int("reqheight");
  const int others = _frame.winfo_int("reqheight") - current;
  const int height = ScreenLayout::table_height(viewport.natural_height(), frame_height - others,
                                                viewport.least_height());
  if (height != current) _task_table->configure({"-height", std::to_string(height)});
}

// Row 0 holds the area's buttons: Add at column 0 (columnspan 3).
void FrameResults::make_add_button() {
  auto add = tk::Widget::create("button", _frame, {"-text", "Add"}, "add");
  add.set_command([this] { on_add(); });
  add.grid({"-row", "0", "-column", "0", "-columnspan", "3"});
  _host.names().set_name(add, "results-add");
}

void FrameResults::clear() {
  if (!_frame.valid()) return;
  if (!_fit_after.empty()) tk::Interp::get().call({"after", "cancel", _fit_after});
  _fit_after.clear();
  _chart.reset();
  _task_table.reset();  // its destructor destroys the table's widgets
  _frame.destroy();
  _frame = tk::Widget();
}

std::vector<std::string> FrameResults::task_order() const {
  return ResultsTable::task_order(
      _model, _task_table ? _task_table->task_order() : std::vector<std::string>{});
}

void FrameResults::update() {
  if (_task_table) _task_table->update_criteria();
}

void FrameResults::delete_task(const std::string& taskid) {
  _model.tasks.remove(taskid);
  if (_parent) _parent->update_counts();
}

std::string FrameResults::new_task_name() const {
  std::string name = "new" + std::to_string(_model.next_task_id());
  while (_model.tasks.exists(name)) name += "*";
  return name;
}

void FrameResults::on_add() {
  if (!_model.tasks.can_add()) return;
  _task_table->add_task(new_task_name());
  if (_parent) _parent->update_counts();
}

}  // namespace ordinex
