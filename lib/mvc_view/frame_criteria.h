// The criteria screen: a warning line, the Done, Update and Add buttons and the criteria
// table. Shown by the main window in place of the main screen; Done leaves it. Done is
// disabled exactly while a warning shows; Update while no change awaits a refresh.
#pragma once

#include <memory>
#include <string>

#include "mvc_view/frame_crit_table.h"
#include "tk_layer.h"

namespace ordinex {

class Model;

class FrameCriteria {
 public:
  static constexpr int table_row = 2;

  // Edits the criteria of model; host is the main window that shows the screen.
  FrameCriteria(Model& model, ScreenHost& host) : _model(model), _host(host) {}
  ~FrameCriteria();
  FrameCriteria(const FrameCriteria&) = delete;
  FrameCriteria& operator=(const FrameCriteria&) = delete;

  // Builds the screen in root, with its table for the current document.
  void init(const tk::Widget& root);
  // Packs the screen into the root, building a fresh table if none exists.
  void show();
  void set_warning(const std::string& msg);
  // keep_notice: a notice stays on the line; only a warning is cleared.
  void clear_warning(bool keep_notice = false);
  // Shows a line that tells what was done (a rejected name put back): Done stays enabled.
  void show_notice(const std::string& msg);
  void enable_update_btn();
  // New document or document closed: drops the table and leaves the screen.
  void clear_frame();
  // After a confirmed deletion: removes the criterion and refreshes both screens.
  void delete_crit(const std::string& critid);

  // Button handlers.
  void on_done();
  void on_update();
  void on_add();

  const tk::Widget& frame() const { return _frame; }
  // Whether the screen is in view.
  bool shown() const;
  // Escape: what pressing Done does, and nothing while Done is disabled (a field holds a
  // value that cannot be taken).
  void press_done();

  // "new" and the next criterion number, with "*" appended while a criterion has that name.
  std::string new_crit_name() const;

 private:
  void make_table();
  void leave();

  Model& _model;
  ScreenHost& _host;
  tk::Widget _frame;
  tk::Widget _warning;
  tk::Widget _done;
  tk::Widget _update;
  std::unique_ptr<FrameCritTable> _crit_table;
  bool _notice_shown = false;
};

}  // namespace ordinex
