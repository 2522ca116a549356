// The task table of the results area: a title row (" ", "Task", "Overall" and one heading
// button per criterion) and one row per task (delete button, editable name, overall score,
// one score per criterion), ordered by overall score, highest first. Criterion columns
// follow the model through update_criteria; automation names are fixed when a widget is
// made and never change.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mvc_view/focus_ring.h"
#include "mvc_view/row_table.h"
#include "mvc_view/table_row.h"
#include "mvc_view/tooltip.h"
#include "tk_layer.h"

namespace ordinex {

class FrameResults;
class FrameTaskTable;
class Model;

// A row of the task table; its sort key is task_rank.
class TaskTableRow : public TableRow {
 public:
  TaskTableRow(FrameTaskTable& table, int row);
  // Inserts a criterion cell made at creation column crit_start + posn.
  virtual void add_new_crit(int posn, const std::string& crit) = 0;
  // Takes the cell at crit_start + posn out of the row and destroys its widget.
  void del_crit(int posn);
  int task_rank() const { return static_cast<int>(_sort_key); }

 protected:
  void insert_crit_cell(int posn, Cell cell);

  FrameTaskTable& _table;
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

  std::string _taskid;
};

class TitleRow : public TaskTableRow {
 public:
  TitleRow(FrameTaskTable& table, int row);

  void create();
  void add_new_crit(int posn, const std::string& crit) override;

 private:
  tk::Widget make_heading(int col);
  void on_heading_pressed(const std::string& path) const;
};

class FrameTaskTable : public RowTable<TaskTableRow> {
 public:
  // Width in characters of the "Task" column; raised by the results area for long names,
  // never lowered.
  static inline int min_task_width = 20;

  // Reads and edits the tasks of model; host is the main window that shows the results.
  FrameTaskTable(Model& model, ScreenHost& host, const tk::Widget& master,
                 const tk::Args& options = {});

  // Builds the title row and one row per task of the model, then draws them.
  void init(FrameResults* parent);
  // Adds a task of this name to the model and appends its row.
  void add_task(const std::string& name);
  // Called by a row that has destroyed its own widgets: removes the task and the row.
  void delete_task(const std::string& taskid);
  // Brings the criterion columns in step with the model, then refreshes and redraws.
  void update_criteria();

  // Gives the criterion's heading the keyboard focus; false when no heading shows it.
  bool focus_heading(const std::string& critid);
  // The task identifiers of the rows as the last redraw ordered them, top to bottom.
  std::vector<std::string> task_order() const;
  // The main window's warning line, used by the rows' name checks.
  void show_warning(const std::string& msg) const { _host.show_warning(msg); }
  void clear_warning() const { _host.clear_warning(); }
  // A heading pressed: the compare screen of its criterion.
  void show_compare(const std::string& critid) const { _host.show_compare_frame(critid); }
  AutomationNames& names() const { return _host.names(); }
  // The delete confirmation of the rows.
  DlgboxWrapper& dialogs() const { return _host.dialogs(); }
  Model& model() const { return _model; }
  // The ring shown around the focused heading, outside its status border.
  const FocusRing& focus_ring() const { return _focus_ring; }
  // Called after every redraw and task rename: whenever a score or a name shown can have
  // changed.
  void set_on_change(std::function<void()> on_change) { _on_change = std::move(on_change); }
  void notify_change() const {
    if (_on_change) _on_change();
  }
  // The Task column as wide as the longest name, as far as the table's width allows once
  // the other columns are placed; never narrower than its title.
  void fit_name_column();
  // Every name entry without the focus shows the start of its name.
  void show_name_starts() const;
  // Shows the start of entry's text unless entry has the focus (focus: Tk's "focus").
  static void show_start_unless_focused(const tk::Widget& entry, const std::string& focus);
  // True when entry does not show all of its text.
  static bool shows_part(const tk::Widget& entry);
  // Shows a task's whole name over its entry while the name is cut.
  Tooltip& name_tooltip() { return _tooltip; }

 private:
  void refresh_scores();
  void redraw();
  void put_rows_in_task_order();
  void label_headings();
  void insert_column(int posn, const std::string& critid);
  void delete_column(int posn);

  static constexpr int kFocusRingWidth = 2;

  Model& _model;
  FocusRing _focus_ring;
  FrameResults* _parent = nullptr;
  TitleRow* _title = nullptr;
  std::function<void()> _on_change;
  std::unordered_map<std::string, int> _name_widths;  // pixels of each name as measured
  int _entry_extra = -1;                              // pixels an entry adds around its text
  Tooltip _tooltip;
};

}  // namespace ordinex
