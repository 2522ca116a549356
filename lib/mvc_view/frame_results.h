// The results area of the main screen while a document is open: the Add button for new
// tasks and the task table. Owned by the main screen; clear() destroys everything in it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvc_view/best_line.h"
#include "mvc_view/chart_window.h"
#include "mvc_view/find_best_button.h"
#include "mvc_view/frame_task_table.h"
#include "mvc_view/robustness_lines.h"
#include "mvc_view/triad_lines.h"
#include "tk_layer.h"

namespace ordinex {

class FrameMain;
class Model;

class FrameResults {
 public:
  // Widest the "Task" column grows for long names, in characters; longer names scroll
  // inside their entry.
  static constexpr int max_task_width = 40;
  // The area's grid row below every line, which takes the height the table leaves.
  static constexpr int kFillRow = 20;

  // Shows and edits the tasks of model; host is the main window.
  FrameResults(Model& model, ScreenHost& host) : _model(model), _host(host) {}
  ~FrameResults();
  FrameResults(const FrameResults&) = delete;
  FrameResults& operator=(const FrameResults&) = delete;

  // Builds the area in root (the main screen's frame) at grid row frame_row; parent (null
  // where no main screen exists) hears of changes of the number of tasks.
  void init(FrameMain* parent, const tk::Widget& root, int frame_row);
  // Destroys the area's frame with every widget in it.
  void clear();
  // Brings the task table's criterion columns and scores up to date.
  void update();
  // Removes the task from the model and refreshes the main screen's counts.
  void delete_task(const std::string& taskid);
  // Add button: a task named "new{n}" (with "*" appended until the name is free).
  void on_add();

  // The tasks in the order the task table lists them, the one order of the results
  // everywhere (table, CSV, chart): by overall score, highest first, ties as the table
  // shows them.
  std::vector<std::string> task_order() const;

  const tk::Widget& frame() const { return _frame; }
  // Gives the criterion's heading in the task table the keyboard focus; false without one.
  bool focus_heading(const std::string& critid) {
    return _task_table && _task_table->focus_heading(critid);
  }
  // Chart... button: opens the chart window, or raises it when open.
  void on_chart();
  // Shows the task table from its first row.
  void scroll_to_top();

  // "new" and the next task number, with "*" appended while a task has that name.
  std::string new_task_name() const;

 private:
  void make_add_button();
  void make_chart_button();
  // Whenever a score or name can have changed: the robustness lines, the circular triads
  // line and an open chart.
  void on_table_change();
  // The table as high as its rows where the area has room, so that the lines under it
  // follow its last row; else as high as the room. Run when idle, after grid's layout.
  void schedule_fit_height();
  void fit_height();

  Model& _model;
  ScreenHost& _host;
  FrameMain* _parent = nullptr;
  tk::Widget _frame;
  std::unique_ptr<FrameTaskTable> _task_table;
  RobustnessLines _lines;
  TriadLines _triads;
  FindBestButton _find_best;
  BestLine _best;
  std::unique_ptr<ChartWindow> _chart;
  std::string _fit_command;  // runs fit_height; goes with the frame
  std::string _fit_after;    // the pending "after idle" of it, empty when none
};

}  // namespace ordinex
