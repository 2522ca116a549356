// The main screen: a warning line, the current document's path (with "*" while it has
// unsaved changes), the numbers of criteria and tasks and, while a document is current,
// the results area. Not a widget itself: it owns one Tk frame in the root window. The main
// window creates it once and drives it; it lives until the program ends.
#pragma once

#include <memory>
#include <string>

#include "mvc_view/screen_host.h"
#include "tk_layer.h"

namespace ordinex {

class FrameResults;
class Model;

class FrameMain {
 public:
  // Shows the document of model; host is the main window.
  FrameMain(Model& model, ScreenHost& host);
  ~FrameMain();
  FrameMain(const FrameMain&) = delete;
  FrameMain& operator=(const FrameMain&) = delete;

  // Builds the screen in root and packs it.
  void init(const tk::Widget& root);
  // Refreshes the counts, packs the frame, shows the results and lets Tk draw.
  void show();
  // Takes the frame out of the packer; its widgets and state remain.
  void hide();
  // The current document changed (created, opened, closed): path, warning, counts, results.
  void set_file();
  void show_warning(const std::string& msg);
  void clear_warning();
  // Shows the document's path ("not selected" without one), with "*" before it while the
  // model has unsaved changes.
  void show_path();
  void update_counts();
  // Destroys the results area, if any, and refreshes the counts.
  void clear_results();
  // Brings the results area up to date; only called while one exists.
  void update_results();

  // Gives the criterion's heading the keyboard focus; false while no heading shows it.
  bool focus_heading(const std::string& critid);
  const tk::Widget& frame() const { return _frame; }

 private:
  void _build_rows();
  tk::Widget _label(const std::string& text, int width, int row, int column,
                    const std::string& auto_name = "");
  void _show_results();

  Model& _model;
  ScreenHost& _host;
  tk::Widget _frame;
  tk::Widget _warning;
  tk::Widget _curr_file;
  tk::Widget _num_crits;
  tk::Widget _num_tasks;
  int _results_row = 0;
  std::unique_ptr<FrameResults> _results;
};

}  // namespace ordinex
