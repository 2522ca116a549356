/*
 * Builds and maintains the grid of tasks against criteria: a title row whose headings open the
 * compare screen, and one row per task with a delete button, an editable name, an overall rank and
 * one score per criterion. The table owns its rows, and each row reads and writes the model
 * through the table. Criterion cells are matched to the model's criteria by position, so both
 * kinds of row must have the same number of them. Changes follow one path: adjust rows or columns,
 * refresh_scores to update texts and sort keys, then redraw to label, sort, size and show the
 * rows. init must run first, as it makes the title row the later steps rely on.
 */
#include "mvc_view/frame_task_table.h"

#include <algorithm>
#include <unordered_map>

#include "model.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/entry_text.h"
#include "mvc_view/frame_results.h"
#include "mvc_view/screen_layout.h"

namespace ordinex {

// ---- TaskTableRow -------------------------------------------------------------------------

TaskTableRow::TaskTableRow(FrameTaskTable& table, int row) : TableRow(table, row), _table(table) {}

// A position past the last cell is ignored. The widget is destroyed before its cell is erased,
// while the handle is still in the list. Resetting _gridded_at matters because the cells behind
// the erased one have moved one column to the left.
void TaskTableRow::del_crit(int posn) {
  size_t at = static_cast<size_t>(crit_start + posn);
  if (at >= _cells.size()) return;
  _cells[at].widget.destroy();
  _cells.erase(_cells.begin() + static_cast<long>(at));
  _gridded_at = -1;
}

// A position beyond the end is clamped, so the cell is appended instead of leaving a gap.
// insert_column repeats this clamp to find the cell again, so the two must stay in step.
void TaskTableRow::insert_crit_cell(int posn, Cell cell) {
  size_t at = std::min(static_cast<size_t>(crit_start + posn), _cells.size());
  _cells.insert(_cells.begin() + static_cast<long>(at), std::move(cell));
  _gridded_at = -1;
}

// ---- TaskRow ------------------------------------------------------------------------------

TaskRow::TaskRow(FrameTaskTable& table, int row, std::string taskid, int task_rank)
    : TaskTableRow(table, row), _taskid(std::move(taskid)) {
  // The sort key is the overall rank itself. set_task_rank changes it together with the label, so
  // the order of the rows and the number shown agree.
  _sort_key = task_rank;
}

void TaskRow::create() {
  // Automation names count tasks from zero while table row 0 is the title: the task made as row 1
  // gets "task-del-0".
  const std::string n = std::to_string(_row - 1);
  auto& interp = tk::Interp::get();

  auto del = tk::Widget::create("button", _table_frame, {"-text", "*", "-height", "1"}, "d");
  del.set_command([this] { on_delete_pressed(); });
  _table.names().set_name(del, "task-del-" + n);

  auto name = tk::Widget::create("entry", _table_frame,
                                 {"-font", ScreenHost::font, "-relief", "ridge"}, "n");
  name.call({"insert", "0", _table.model().tasks.name_for(_taskid)});
  // Tk runs this command as the text changes and when focus comes or goes. It receives the text as
  // it would become (%P) and the condition that triggered it (%V), which on_name_check uses to
  // tell a focus change from typing.
  std::string check = interp.add_command(
      [this](const tk::Args& a) {
        return validate_always_accept("task name check", [&] { on_name_check(a.at(0), a.at(1)); });
      },
      name.path());
  name.configure({"-validate", "all", "-validatecommand", tk::script({check, "%P", "%V"})});
  on_entry_left(name, [this] { on_name_left(); });
  _table.names().set_name(name, "task-name-" + n);
  // The tooltip text is read from the model when it is asked for, so a later rename needs no new
  // attachment. shows_part serves as the condition: the tip concerns names that do not fit their
  // entry.
  _table.name_tooltip().attach(
      name, [this] { return _table.model().tasks.name_for(_taskid); },
      [name] { return FrameTaskTable::shows_part(name); });

  auto overall = tk::Widget::create("label", _table_frame,
                                    {"-text", std::to_string(task_rank()), "-font",
                                     ScreenHost::font, "-justify", "center", "-relief", "ridge"},
                                    "o");
  _table.names().set_name(overall, "task-overall-rank-" + n);

  // The order is fixed: other methods reach the name entry as cell 1 and the overall rank as cell
  // 2. crit_start has to equal the number of these leading cells, because criterion i is later
  // looked up at crit_start + i.
  _cells = {Cell{del}, Cell{name}, Cell{overall}};
  const auto critids = _table.model().crits.ids();
  for (size_t i = 0; i < critids.size(); ++i) {
    int col = crit_start + static_cast<int>(i);
    int score = _table.model().tasks.rank_for(critids[i], _taskid);
    _cells.push_back(Cell{make_score_label(col, std::to_string(score))});
  }
}

tk::Widget TaskRow::make_score_label(int col, const std::string& text) const {
  auto label = tk::Widget::create("label", _table_frame,
                                  {"-text", text, "-width", "5", "-font", ScreenHost::font,
                                   "-justify", "center", "-relief", "ridge"},
                                  "s");
  _table.names().set_name(
      label, "task-rank-" + std::to_string(_row - 1) + "-crit-" + std::to_string(col - crit_start));
  return label;
}

// Cell and criterion are paired by position, not by id, so columns must be added or removed before
// this runs. A criterion without a cell yet is skipped.
void TaskRow::update_crit_ranks() {
  const auto critids = _table.model().crits.ids();
  for (size_t i = 0; i < critids.size(); ++i) {
    size_t at = static_cast<size_t>(crit_start) + i;
    if (at < _cells.size())
      show_text(_cells[at], std::to_string(_table.model().tasks.rank_for(critids[i], _taskid)));
  }
}

void TaskRow::set_task_rank(int val) {
  _sort_key = val;
  show_text(_cells.at(2), std::to_string(val));
}

// Score refreshes touch hundreds of cells whose text seldom changes.
void TaskRow::show_text(Cell& cell, const std::string& text) {
  if (cell.widget.cget("-text") != text) cell.widget.configure({"-text", text});
}

// The label starts at "0" and takes its real score from the refresh_scores call that ends
// update_criteria's column changes.
void TaskRow::add_new_crit(int posn, const std::string& /*crit*/) {
  int col = crit_start + posn;
  insert_crit_cell(posn, Cell{make_score_label(col, "0")});
}

void TaskRow::on_delete_pressed() {
  const std::string name = _table.model().tasks.name_for(_taskid);
  if (!_table.dialogs().del_task_confirm(_table_frame, name)) return;
  // The id and the table reference are copied to locals because delete_task erases the row that
  // owns _taskid and _table. Passing the member itself would leave delete_task with a dangling
  // reference halfway through.
  const std::string taskid = _taskid;
  FrameTaskTable& table = _table;
  destroy_cells();
  table.delete_task(taskid);  // frees this row: nothing may follow
}

// Never rejects: the entry shows what was typed; only accepted names reach the model. A
// focus change over the stored name finds nothing new and leaves the warning line alone.
void TaskRow::on_name_check(const std::string& proposed, const std::string& reason) {
  auto& tasks = _table.model().tasks;
  // Names are compared and stored without surrounding blanks, so typing a space after "Report"
  // changes nothing in the model.
  const std::string name = strip(proposed);
  if (is_focus_check(reason) && name == tasks.name_for(_taskid)) return;
  bool failed = false;
  if (name.empty()) {
    _table.show_warning("task name must be 1 character or longer");
    failed = true;
  }
  if (name != tasks.name_for(_taskid)) {
    if (tasks.exists(name)) {
      _table.show_warning("task \"" + name + "\" already exists");
      failed = true;
    } else if (!failed) {
      // The model is updated first, since fit_name_column measures the names stored there. Sorting
      // is left alone: a name plays no part in the order of rows.
      tasks.update(_taskid, name);
      _table.fit_name_column();
      _table.notify_change();
    }
  }
  if (!failed) _table.clear_warning();
}

// Once the person leaves the entry, it shows the stored name again: a rejected name is
// not left standing beside the one the model, the CSV and the compare screen use.
void TaskRow::on_name_left() {
  const tk::Widget& entry = _cells.at(1).widget;
  // A value comes back when the stored name was put back, and only then is the warning shown.
  // Scrolling to the start follows, so that it applies to the text now in the entry.
  if (auto kept = put_back_stored_name(_table.model().tasks, _taskid, entry))
    _table.show_warning("task name kept as \"" + *kept + "\"");
  FrameTaskTable::show_start_unless_focused(entry, tk::Interp::get().call({"focus"}));
}

// ---- TitleRow -----------------------------------------------------------------------------

TitleRow::TitleRow(FrameTaskTable& table, int row) : TaskTableRow(table, row) {
  // The title row takes part in the same sort as the tasks, so it needs a key of its own to keep
  // its place.
  _sort_key = title_rank;
}

void TitleRow::create() {
  auto title_label = [this](const std::string& text, const std::string& width,
                            const char* justify) {
    return tk::Widget::create("label", _table_frame,
                              {"-text", text, "-width", width, "-font", ScreenHost::title_font,
                               "-justify", justify, "-relief", "ridge"},
                              "t");
  };
  _cells = {Cell{title_label(" ", "4", "center")},
            Cell{title_label("Task", std::to_string(FrameTaskTable::min_task_width), "left")},
            Cell{title_label("Overall", "7", "center")}};
  auto& crits = _table.model().crits;
  const auto ids = crits.ids();
  for (size_t i = 0; i < ids.size(); ++i) {
    int col = crit_start + static_cast<int>(i);
    auto heading = make_heading(col);
    heading.configure({"-text", crits.name_for(ids[i])});
    _cells.push_back(Cell{heading, ids[i]});
  }
}

// The command captures the widget's path and not its column, because inserting or deleting
// criteria shifts columns while the path stays the same.
tk::Widget TitleRow::make_heading(int col) {
  auto heading = tk::Widget::create(
      "button", _table_frame,
      {"-height", "1", "-font", ScreenHost::title_font, "-justify", "center"}, "h");
  heading.set_command([this, path = heading.path()] { on_heading_pressed(path); });
  _table.names().set_name(heading, "task-crit-" + std::to_string(col - crit_start));
  // Its highlight border shows whether its pairs are done (red or light green), focused
  // or not; the focus shows as a ring of its own around that border.
  _table.focus_ring().follow_focus_of(heading);
  return heading;
}

// The new cell has no criterion id yet. label_headings supplies id, text and colour at the next
// redraw; until then a press would pass an empty id to show_compare.
void TitleRow::add_new_crit(int posn, const std::string& /*crit*/) {
  int col = crit_start + posn;
  insert_crit_cell(posn, Cell{make_heading(col)});
}

// The cell is looked up when pressed: it carries the criterion of the latest redraw.
void TitleRow::on_heading_pressed(const std::string& path) const {
  for (const auto& cell : _cells)
    if (cell.widget.path() == path) return _table.show_compare(cell.critid.value_or(""));
}

// ---- FrameTaskTable -----------------------------------------------------------------------

FrameTaskTable::FrameTaskTable(Model& model, ScreenHost& host, const tk::Widget& master,
                               const tk::Args& options)
    : RowTable(host, master, options, "tt",
               {"tasktable",
                {"task-del-", "task-name-", "task-overall-rank-", "task-rank-"},
                "task-rank-"}),
      _model(model),
      _focus_ring(master, kFocusRingWidth),
      _tooltip(*this, host.names(), "task-tooltip") {}

// Lists the ids in the current order of the rows, thus as last sorted, which can differ from the
// model's order. The title row is left out by the cast.
std::vector<std::string> FrameTaskTable::task_order() const {
  std::vector<std::string> order;
  for (const auto& row : _table)
    if (const auto* task = dynamic_cast<const TaskRow*>(row.get())) order.push_back(task->taskid());
  return order;
}

void FrameTaskTable::init(FrameResults* parent) {
  _parent = parent;
  auto title = std::make_unique<TitleRow>(*this, 0);
  title->create();
  // A plain pointer to a row owned by _table. It survives sorting, which moves the owning pointers
  // and not the rows, and delete_task, which erases only task rows.
  _title = title.get();
  append(std::move(title));
  for (const auto& taskid : _model.tasks.ids()) {
    int row = static_cast<int>(_table.size());
    auto task = std::make_unique<TaskRow>(*this, row, taskid, _model.tasks.rank_overall(taskid));
    task->create();
    append(std::move(task));
  }
  _viewport->set_on_width([this](int) { fit_name_column(); });
  // Only the rows in view are gridded, so only they get X windows (on first showing):
  // Tk's cost of making a window among thousands of siblings never arises.
  redraw();
  update_screen();
}

void FrameTaskTable::add_task(const std::string& name) {
  int row = static_cast<int>(_table.size()) + 1;
  auto [taskid, record] = _model.tasks.add(name);
  auto task = std::make_unique<TaskRow>(*this, row, taskid, _model.tasks.rank_overall(taskid));
  task->create();
  // The handle is taken now because the next line moves the row into the table and leaves task
  // null.
  const tk::Widget name_entry = task->cells().at(1).widget;
  append(std::move(task));
  refresh_scores();
  redraw();
  see_row(row - 1);  // the new row is where the user goes next
  update_screen();
  // Typing replaces the default name at once.
  focus_and_select(name_entry);
}

// The parent is told before the row is erased. The row's widgets are not destroyed here:
// on_delete_pressed has done that already. Erasing frees the row, so taskid must not refer to a
// string inside it.
void FrameTaskTable::delete_task(const std::string& taskid) {
  if (_parent) _parent->delete_task(taskid);
  std::erase_if(_table, [&](const auto& row) {
    auto* task = dynamic_cast<TaskRow*>(row.get());
    return task && task->taskid() == taskid;
  });
  refresh_scores();
  redraw();
  update_screen();
}

// Walks both lists from the end: equal ids are kept, an old id that the model no longer
// has at that place is deleted, a new id that the old list lacks is inserted.
void FrameTaskTable::update_criteria() {
  // With old columns a, b, c and new criteria a, c: c matches c, then a meets b; a is in the old
  // list, so column 1 is deleted, and a matches a. What counts at the end is one column per
  // criterion, since refresh_scores and redraw fill the cells by position.
  std::vector<std::string> old;
  for (size_t p = TableRow::crit_start; p < _title->cells().size(); ++p)
    old.push_back(_title->cells()[p].critid.value_or(""));
  const auto fresh = _model.crits.ids();
  int i = static_cast<int>(fresh.size()) - 1;
  int j = static_cast<int>(old.size()) - 1;
  while (i >= 0 || j >= 0) {
    if (i >= 0 && j >= 0) {
      if (fresh[i] == old[j]) {
        --i;
        --j;
      } else if (std::find(old.begin(), old.end(), fresh[i]) != old.end()) {
        delete_column(j--);
      } else {
        insert_column(i, fresh[i]);
        --i;
      }
    } else if (i >= 0) {
      insert_column(i, fresh[i]);
      --i;
    } else {
      delete_column(j--);
    }
  }
  refresh_scores();
  redraw();
  update_screen();
}

void FrameTaskTable::insert_column(int posn, const std::string& critid) {
  for (auto& row : _table) {
    row->add_new_crit(posn, critid);
    // Finds the cell just inserted, even when the insert was clamped: in a row of five cells,
    // index 8 was inserted at 5; the row now has six, and min(8, 5) gives 5.
    size_t at = std::min(static_cast<size_t>(TableRow::crit_start + posn), row->cells().size() - 1);
    _viewport->take_new_widget(row->cells()[at].widget);
  }
}

void FrameTaskTable::delete_column(int posn) {
  for (auto& row : _table) row->del_crit(posn);
}

// Must come before redraw, which sorts by the keys set here.
void FrameTaskTable::refresh_scores() {
  for (auto& row : _table) {
    if (auto* task = dynamic_cast<TaskRow*>(row.get())) {
      task->update_crit_ranks();
      task->set_task_rank(_model.tasks.rank_overall(task->taskid()));
    }
  }
}

// Rows with equal scores stand in the document's task order, whatever order earlier
// redraws left them in: the same document always shows the same table, also after it was
// saved and opened again.
void FrameTaskTable::redraw() {
  // The order of steps matters. Headings get their texts first because fit_name_column measures
  // them. Rows are put in task order before the sort by key, which has to leave equal keys as it
  // finds them. The viewport is refreshed last of these, once order and column width are settled.
  label_headings();
  put_rows_in_task_order();
  sort_rows_by_key(_table);
  fit_name_column();
  _viewport->refresh();
  show_name_starts();
  notify_change();
}

// Title cells without a criterion id never match, so the leading columns are passed over. Returns
// false when the criterion has no column or init has not run.
bool FrameTaskTable::focus_heading(const std::string& critid) {
  if (!_title) return false;
  for (const auto& cell : _title->cells()) {
    if (cell.critid != critid || !cell.widget.exists()) continue;
    tk::Interp::get().call({"focus", cell.widget.path()});
    return true;
  }
  return false;
}

void FrameTaskTable::put_rows_in_task_order() {
  std::unordered_map<std::string, size_t> position;
  const auto ids = _model.tasks.ids();
  for (size_t i = 0; i < ids.size(); ++i) position.emplace(ids[i], i);
  auto place = [&](const std::unique_ptr<TaskTableRow>& row) {
    const auto* task = dynamic_cast<const TaskRow*>(row.get());
    if (!task) return size_t{0};  // the title row, first in any case
    const auto found = position.find(task->taskid());
    // With three tasks in the model, their rows get places 1 to 3 and a row whose task the model
    // lacks gets 4, behind them all.
    return found == position.end() ? ids.size() + 1 : found->second + 1;
  };
  std::stable_sort(_table.begin(), _table.end(),
                   [&](const auto& a, const auto& b) { return place(a) < place(b); });
}

// Sizes the name column from three figures: the longest name, the heading's own width, and what
// the other columns leave free. It also runs whenever the table's width changes, so it must cope
// with a table that has no task rows.
void FrameTaskTable::fit_name_column() {
  if (!_title || _title->cells().size() < 2) return;
  const TaskRow* sample = nullptr;
  int longest = 0;
  for (const auto& row : _table) {
    const auto* task = dynamic_cast<const TaskRow*>(row.get());
    if (!task) continue;
    if (!sample) sample = task;
    const std::string& name = _model.tasks.name_for(task->taskid());
    // Widths are kept by text, so a redraw asks Tk only about names it has not measured before.
    auto found = _name_widths.find(name);
    if (found == _name_widths.end()) {
      const int px = std::stoi(tk::Interp::get().call({"font", "measure", ScreenHost::font, name}));
      found = _name_widths.emplace(name, px).first;
    }
    longest = std::max(longest, found->second);
  }
  if (sample && _entry_extra < 0) {
    // Border and focus ring on both sides, and room for the insertion cursor.
    const tk::Widget& entry = sample->cells().at(1).widget;
    // Measured once, from the first task row; a negative value means not yet. With a border of 1
    // and a highlight of 1 this gives 2 * (1 + 1) + 6 = 10, so a longest name of 180 pixels asks
    // for 190.
    _entry_extra =
        2 * (std::stoi(entry.cget("-borderwidth")) + std::stoi(entry.cget("-highlightthickness"))) +
        6;
  }
  const auto& title = _title->cells();
  int others = 0;
  for (size_t col = 0; col < title.size(); ++col) {
    if (col == 1) continue;
    // Each other column counts as the wider of its heading and the sample row's cell.
    int width = title[col].widget.winfo_int("reqwidth");
    if (sample && col < sample->cells().size())
      width = std::max(width, sample->cells()[col].widget.winfo_int("reqwidth"));
    others += width;
  }
  const int floor = title[1].widget.winfo_int("reqwidth");
  // Before the table is shown inner_width() is 0, so the space passed as the last argument is
  // negative. Without task rows _entry_extra is still negative and counts as 0.
  _viewport->set_column_minimum(
      1, ScreenLayout::name_column_width(longest + std::max(0, _entry_extra), floor,
                                         _viewport->inner_width() - others));
}

void FrameTaskTable::show_name_starts() const {
  // The focus is asked for once and compared with each entry, which spares a Tcl call per row.
  const std::string focus = tk::Interp::get().call({"focus"});
  for (const auto& row : _table)
    if (const auto* task = dynamic_cast<const TaskRow*>(row.get()))
      show_start_unless_focused(task->cells().at(1).widget, focus);
}

void FrameTaskTable::show_start_unless_focused(const tk::Widget& entry, const std::string& focus) {
  // The focused entry is left as it is, so that its text does not jump under the person typing.
  if (entry.path() != focus) entry.call({"xview", "0"});
}

bool FrameTaskTable::shows_part(const tk::Widget& entry) {
  const auto view = tk::Interp::get().call_list({entry.path(), "xview"});
  // Tk reports the visible part as two fractions of the text: 0 and 0.6 mean the end is cut off, 0
  // and 1 that the whole name shows.
  return view.size() == 2 && (std::stod(view[0]) > 0.0 || std::stod(view[1]) < 1.0);
}

// Headings are labelled by position from the model: "lightgreen" once every pair of the
// criterion is decided, "red" while any is open.
void FrameTaskTable::label_headings() {
  const auto ids = _model.crits.ids();
  auto& cells = _title->cells();
  for (size_t p = TableRow::crit_start; p < cells.size(); ++p) {
    size_t i = p - TableRow::crit_start;
    if (i >= ids.size()) continue;
    cells[p].critid = ids[i];
    bool all_decided = _model.comps.comps_are_done(ids[i]).first == 0;
    const char* status = all_decided ? "lightgreen" : "red";
    // Both highlight colours are set alike, since Tk uses one with the focus and the other without
    // it.
    cells[p].widget.configure({"-text", _model.crits.name_for(ids[i]), "-highlightbackground",
                               status, "-highlightcolor", status});
  }
}

}  // namespace ordinex
