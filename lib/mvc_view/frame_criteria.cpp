/*
 * Runs the screen around the criteria table, with its Done, Update and Add buttons and one message
 * line shared by warnings and notices. The button handlers change the model first, then reset the
 * message and Update, then let the table re-read the model. In the other direction, the table
 * reports edits and messages here, and a warning blocks Done until it is cleared or replaced by a
 * notice. init() has to run before the rest, which configures the widgets it makes. The table may
 * be dropped and rebuilt while the frame lives on.
 */
#include "mvc_view/frame_criteria.h"

#include <algorithm>
#include <cstdlib>

#include "common/constants.h"
#include "model.h"
#include "mvc_view/warning_line.h"

namespace ordinex {

// The table goes first because its widgets are children of the frame; destroying the frame first
// would take them away beneath a live table object.
FrameCriteria::~FrameCriteria() {
  _crit_table.reset();
  _frame.destroy();
}

void FrameCriteria::init(const tk::Widget& root) {
  _frame = tk::Widget::create("frame", root,
                              {"-borderwidth", std::to_string(Constants::frame_borderwidth),
                               "-width", "100", "-height", "100"},
                              "crit");
  _host.names().set_name(_frame, "criteria");

  // The warning line takes the table's width and wraps long messages.
  _warning = make_warning_line(_frame, "warn");
  _warning.grid({"-row", "0", "-column", "0", "-columnspan", "5", "-sticky", "ew"});
  tk::Interp::get().call(
      {"grid", "rowconfigure", _frame.path(), std::to_string(table_row), "-weight", "1"});

  _done = tk::Widget::create("button", _frame, {"-text", "Done", "-state", "normal"}, "done");
  _done.set_command([this] { on_done(); });
  _done.grid({"-row", "1", "-column", "0"});
  _host.names().set_name(_done, "criteria-done");

  // Disabled at first, and enabled when the table reports a change.
  _update = tk::Widget::create("button", _frame, {"-text", "Update", "-state", "disabled"}, "upd");
  _update.set_command([this] { on_update(); });
  _update.grid({"-row", "1", "-column", "1"});
  _host.names().set_name(_update, "criteria-update");

  auto add = tk::Widget::create("button", _frame, {"-text", "Add"}, "add");
  add.set_command([this] { on_add(); });
  add.grid({"-row", "1", "-column", "2", "-columnspan", "3", "-sticky", "w"});
  // The table's last column (Context/Description) takes the window's spare width.
  tk::Interp::get().call({"grid", "columnconfigure", _frame.path(), "4", "-weight", "1"});
  _host.names().set_name(add, "criteria-add");

  make_table();
}

// Serves both init() and a later show() after clear_frame(). The rows are built from the model, so
// nothing of an earlier table is needed.
void FrameCriteria::make_table() {
  _crit_table = std::make_unique<FrameCritTable>(_model.crits, _host, _frame,
                                                 tk::Args{"-borderwidth", "3", "-width", "112"});
  _crit_table->init(this);
  _crit_table->grid({"-row", std::to_string(table_row), "-column", "0", "-columnspan",
                     std::to_string(FrameCritTable::columns.size()), "-sticky", "nsew", "-pady",
                     "10"});
  // The table spans columns 0 to 4, which puts its scrollbar in column 5.
  _crit_table->viewport().scrollbar().grid({"-row", std::to_string(table_row), "-column",
                                            std::to_string(FrameCritTable::columns.size()),
                                            "-sticky", "ns", "-pady", "10"});
}

void FrameCriteria::show() {
  if (!_crit_table) make_table();
  _frame.pack({"-fill", "both", "-expand", "1"});
  _host.update_screen();
}

void FrameCriteria::set_warning(const std::string& msg) {
  // Without this reset, a warning that follows a notice would count as a notice and survive
  // passing focus checks.
  _notice_shown = false;
  _warning.configure({"-text", msg});
  _done.configure({"-state", "disabled"});
}

void FrameCriteria::clear_warning(bool keep_notice) {
  // Only a notice is spared: a warning is cleared whatever keep_notice says.
  if (keep_notice && _notice_shown) return;
  _notice_shown = false;
  _warning.configure({"-text", ""});
  _done.configure({"-state", "normal"});
}

void FrameCriteria::show_notice(const std::string& msg) {
  _notice_shown = true;
  _warning.configure({"-text", msg});
  _done.configure({"-state", "normal"});
}

void FrameCriteria::enable_update_btn() { _update.configure({"-state", "normal"}); }

void FrameCriteria::clear_frame() {
  // The message line and Done outlive the table, so they are reset here for the next show().
  clear_warning();
  _crit_table.reset();  // its destructor destroys the table's widgets
  leave();
}

// The table has already dropped the row when it calls this. Clearing the message matters because a
// warning raised by the deleted row would otherwise keep Done disabled with nothing left to
// correct.
void FrameCriteria::delete_crit(const std::string& critid) {
  _model.crits.remove(critid);
  clear_warning();
  _update.configure({"-state", "disabled"});
  if (_crit_table) _crit_table->update();
  _host.update_results();
}

void FrameCriteria::on_done() {
  clear_warning();
  leave();
}

// The tests run left to right, so Tk is asked about mapping only once the frame has passed the
// first two. After leave() the frame still exists but is unmapped, which gives false.
bool FrameCriteria::shown() const {
  return _frame.valid() && _frame.exists() && _frame.winfo_int("ismapped") != 0;
}

// Goes through the button's own command, and does nothing while a warning has Done disabled.
void FrameCriteria::press_done() {
  if (shown() && _done.cget("-state") == "normal") _done.call({"invoke"});
}

// Only unpacks the frame; its widgets remain, so show() can pack it again.
void FrameCriteria::leave() {
  _frame.pack_forget();
  _host.show_main_frame();
}

void FrameCriteria::on_update() {
  // Must precede the table's update(), which reads the new ranks and reorders the rows by them.
  _model.crits.calc_ranks();
  clear_warning();
  _update.configure({"-state", "disabled"});
  if (_crit_table) _crit_table->update();
}

std::string FrameCriteria::new_crit_name() const {
  // If "new7" is taken, "new7*" is tried, then "new7**", until a name is free.
  std::string name = "new" + std::to_string(_model.next_crit_id());
  while (_model.crits.exists(name)) name += "*";
  return name;
}

void FrameCriteria::on_add() {
  auto& crits = _model.crits;
  if (!crits.can_add()) return;
  const std::string name = new_crit_name();
  crits.add(name);
  // Looking up the id by name is unambiguous because new_crit_name() returned a name not yet in
  // use.
  auto critid = crits.critid_for(name);
  if (_crit_table && critid) _crit_table->add_crit(*critid);
  clear_warning();
  _update.configure({"-state", "disabled"});
  // Sorts the appended row into place, which focus_name() below needs before it scrolls there.
  if (_crit_table) _crit_table->update();
  _host.update_results();
  // Typing replaces the default name at once.
  if (_crit_table && critid) _crit_table->focus_name(*critid);
}

}  // namespace ordinex
