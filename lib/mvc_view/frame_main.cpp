#include "mvc_view/frame_main.h"

#include <algorithm>
#include <cstdlib>

#include "common/constants.h"
#include "model.h"
#include "mvc_view/frame_results.h"
#include "mvc_view/warning_line.h"

namespace ordinex {

FrameMain::FrameMain(Model& model, ScreenHost& host) : _model(model), _host(host) {}
FrameMain::~FrameMain() = default;

void FrameMain::init(const tk::Widget& root) {
  _frame = tk::Widget::create("frame", root,
                              {"-borderwidth", std::to_string(Constants::frame_borderwidth),
                               "-width", "100", "-height", "100"},
                              "main");
  _host.names().set_name(_frame, "main");
  show();
  _build_rows();
  _results_row = 2;
}

void FrameMain::_build_rows() {
  // The warning line takes the width of the rows below it and wraps long messages, so
  // that it never pushes the counts out of the window.
  _warning = make_warning_line(_frame);
  _warning.grid({"-row", "0", "-column", "0", "-columnspan", "6", "-sticky", "ew"});
  // The results area takes the height left in the window, where its table scrolls.
  tk::Interp::get().call({"grid", "rowconfigure", _frame.path(), "2", "-weight", "1"});
  // The path's column takes the window's spare width, and gives it up first in a narrow
  // window; the results area spans it, so its table knows how much it may show.
  tk::Interp::get().call({"grid", "columnconfigure", _frame.path(), "1", "-weight", "1"});
  _label("Current:", 12, 1, 0);
  _curr_file = _label("", 20, 1, 1, "curr_file");
  show_path();
  _label("#Criteria:", 12, 1, 2);
  _num_crits = _label("", 5, 1, 3, "num_crits");
  _label("#Tasks:", 12, 1, 4);
  _num_tasks = _label("", 5, 1, 5, "num_tasks");
  update_counts();
}

tk::Widget FrameMain::_label(const std::string& text, int width, int row, int column,
                             const std::string& auto_name) {
  tk::Widget label = tk::Widget::create("label", _frame,
                                        {"-text", text, "-width", std::to_string(width), "-font",
                                         ScreenHost::font, "-relief", "ridge", "-anchor", "w"});
  label.grid({"-row", std::to_string(row), "-column", std::to_string(column), "-sticky", "nsew"});
  if (!auto_name.empty()) _host.names().set_name(label, auto_name);
  return label;
}

// Back from another screen (Done on a compare screen) the table starts at its first row:
// the winner is in view.
void FrameMain::show() {
  update_counts();
  _frame.pack({"-fill", "both", "-expand", "1"});
  _show_results();
  if (_results) _results->scroll_to_top();
  _host.update_screen();
}

void FrameMain::hide() { _frame.pack_forget(); }

void FrameMain::set_file() {
  show_path();
  show_warning("");
  update_counts();
  _show_results();
  if (_results) _results->scroll_to_top();
}

void FrameMain::show_warning(const std::string& msg) {
  _warning.configure({"-text", msg});
  _host.update_screen();
}

void FrameMain::clear_warning() {
  _warning.configure({"-text", ""});
  _host.update_screen();
}

void FrameMain::update_counts() {
  if (_num_crits.valid()) _num_crits.configure({"-text", std::to_string(_model.crits.num())});
  if (_num_tasks.valid()) _num_tasks.configure({"-text", std::to_string(_model.tasks.num())});
}

void FrameMain::clear_results() {
  if (_results) _results->clear();
  _results.reset();
  update_counts();
}

void FrameMain::update_results() {
  if (_results) _results->update();
}

bool FrameMain::focus_heading(const std::string& critid) {
  return _results && _results->focus_heading(critid);
}

void FrameMain::show_path() {
  if (!_curr_file.valid()) return;
  const auto& path = _model.curr_file;
  std::string text = path ? *path : "not selected";
  if (_model.needs_save()) text = "*" + text;
  _curr_file.configure({"-text", text});
}

void FrameMain::_show_results() {
  if (!_model.curr_file || _model.curr_file->empty()) return;
  if (!_results) {
    _results = std::make_unique<FrameResults>(_model, _host);
    _results->init(this, _frame, _results_row);
  }
  _results->update();
}

}  // namespace ordinex
