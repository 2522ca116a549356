// The task table of the results area: a title row (" ", "Task", "Overall" and one heading
// button per criterion) and one row per task (delete button, editable name, overall score,
// one score per criterion), ordered by overall score, highest first. Criterion columns
// follow the model through update_criteria; automation names are fixed when a widget is
// made and never change.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mvc_view/frame_scrollable.h"
#include "mvc_view/table_row.h"
#include "tk_layer.h"

namespace ordinex {

class FrameResults;
class FrameTaskTable;
class View;

// A row of the task table; its sort key is task_rank.
class TaskTableRow : public TableRow {
 public:
  using TableRow::TableRow;
  // Inserts a criterion cell made at creation column crit_start + posn.
  virtual void add_new_crit(int posn, const std::string& crit) = 0;
  // Takes the cell at crit_start + posn out of the row and destroys its widget.
  void del_crit(int posn);
  int task_rank() const { return static_cast<int>(_sort_key); }

 protected:
  void insert_crit_cell(int posn, Cell cell);
};

class TaskRow : public TaskTableRow {
 public:
  TaskRow(FrameTaskTable& table, int row, std::string taskid, int task_rank);

  // Builds the cells with the task's current scores.
  void create();
  void update_crit_ranks();
  void set_task_rank(int val);
  void add_new_crit(int posn, const std::string& crit) override;

  const std::string& taskid() const { return _taskid; }
  // Handlers, public so that tests can run them without the widgets.
  void on_delete_pressed();
  // The name entry's check; reason is Tk's validation reason ("key", "focusin", ...).
  void on_name_check(const std::string& proposed, const std::string& reason = "key");
  // Focus out or Enter: a rejected name gives way to the stored one, with a warning.
  void on_name_left();

 private:
  tk::Widget make_score_label(int col, const std::string& text) const;
  static void show_text(Cell& cell, const std::string& text);

  FrameTaskTable& _table;
  std::string _taskid;
  std::string _name;  // as it was when the row was made
};

class TitleRow : public TaskTableRow {
 public:
  TitleRow(FrameTaskTable& table, int row);

  void create();
  void add_new_crit(int posn, const std::string& crit) override;

 private:
  tk::Widget make_heading(int col);
  void on_heading_pressed(const std::string& path) const;

  FrameTaskTable& _table;
};

class FrameTaskTable : public tk::Widget {
 public:
  // view is the main window that owns the results area; it may be null in tests.
  FrameTaskTable(View* view, const tk::Widget& master, const tk::Args& options = {});
  ~FrameTaskTable();
  FrameTaskTable(const FrameTaskTable&) = delete;
  FrameTaskTable& operator=(const FrameTaskTable&) = delete;

  // Builds the title row and one row per task of the model, then draws them.
  void init(FrameResults* parent);
  // Adds a task of this name to the model and appends its row.
  void add_task(const std::string& name);
  // Called by a row that has destroyed its own widgets: removes the task and the row.
  void delete_task(const std::string& taskid);
  // Brings the criterion columns in step with the model, then refreshes and redraws.
  void update_criteria();

  const std::vector<std::unique_ptr<TaskTableRow>>& table() const { return _table; }
  // The task identifiers of the rows as the last redraw ordered them, top to bottom.
  std::vector<std::string> task_order() const;
  // Only the rows in view are gridded (under the title row); the scroll bar is made in
  // the table's master, which places it.
  TableViewport& viewport() { return *_viewport; }
  // Brings the row of task-...-{n} into view; false when no row has that n.
  bool see_row(int n);
  // The main window's warning line, used by the rows' name checks.
  void show_warning(const std::string& msg) const;
  void clear_warning() const;
  // The main window, for the compare screen; null in tests.
  View* view() const { return _view; }
  // Called after every redraw and task rename: whenever a score or a name shown can have
  // changed.
  void set_on_change(std::function<void()> on_change) { _on_change = std::move(on_change); }
  void notify_change() const {
    if (_on_change) _on_change();
  }

 private:
  void refresh_scores();
  void redraw();
  void label_headings();
  void insert_column(int posn, const std::string& critid);
  void delete_column(int posn);
  void update_screen() const;
  void take_events_of(const TableRow& row) const;
  bool reveal(const std::string& name);

  View* _view = nullptr;
  FrameResults* _parent = nullptr;
  std::vector<std::unique_ptr<TaskTableRow>> _table;
  TitleRow* _title = nullptr;
  std::unique_ptr<TableViewport> _viewport;
  std::function<void()> _on_change;
};

}  // namespace ordinex
