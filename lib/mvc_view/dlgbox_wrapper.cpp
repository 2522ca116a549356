/*
 * Asks the user through Tk's standard dialogs, or takes the answer from the host's queue when a
 * test driver supplies it. The public operations word the title and message and mostly leave the
 * rest to a shared helper: _tell_error for an OK box, _ask for two buttons, _ask_leave for three,
 * _ask_file for a path. A helper first checks _answers_queued; if it is false the dialog opens,
 * else _queued_answer shows the notice where wanted and takes one answer. An answer that doesn't
 * fit is logged as a bug and the real dialog opens after all. _tell_driver has to run before a
 * dialog opens, because the call returns only once the person has answered.
 */
#include "mvc_view/dlgbox_wrapper.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "mvc_view/screen_host.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace ordinex {
namespace {

// Joins the parts with newlines, and an empty part makes a blank line: {"a", "", "b"} gives "a", a
// blank line, "b". The flag, rather than a test for empty text, keeps the newline after an empty
// first part.
std::string lines(std::initializer_list<std::string> parts) {
  std::string text;
  bool first = true;
  for (const auto& part : parts) {
    if (!first) text += "\n";
    text += part;
    first = false;
  }
  return text;
}

std::string untitled_message(const std::string& action) {
  return lines({"Untitled file is not saved.", "", "Press OK to " + action + " anyway.",
                "Press Cancel and then", "use \"Save As...\" to change", "the file name."});
}

// The action is set into two sentences, so it must be a bare verb that fits both: "exit" gives
// "Press Yes to save and exit." and "Press No to exit without saving."
std::string notsaved_message(const std::string& curr_file, const std::string& action) {
  return lines({"File is not saved.", "", curr_file, "", "Press Yes to save and " + action + ".",
                "Press No to " + action + " without saving.", "Press Cancel to return."});
}

std::string delete_message(const std::string& what, const std::string& name) {
  return lines({"Confirm " + what + " deletion:", "", name, "", "Press Ok to delete.",
                "Press Cancel to return"});
}

// The queued button as the bug line shows it: a text as it is, anything else as JSON.
std::string button_text(const nlohmann::ordered_json& button) {
  // The type test is needed because get<std::string>() throws on any other kind of value. A
  // missing button, held as null, is logged as the word null.
  return button.is_string() ? button.get<std::string>() : button.dump();
}

// Runs a standard dialog and gives the focus back to the widget that had it. Tk puts its
// focus back by itself, but when the dialog's window goes, the window manager (twm, say)
// may leave the keyboard with no window of the program until the pointer moves: the
// focus is therefore claimed back for the program.
std::string with_focus_kept(const tk::Args& dialog) {
  auto& interp = tk::Interp::get();
  // Tk answers with an empty string when no window of the program has the focus. The widget that
  // last had it in the root window is then taken instead.
  std::string before = interp.call({"focus"});
  if (before.empty()) before = interp.call({"focus", "-lastfor", "."});
  const std::string answer = interp.call(dialog);
  // The dialog runs an event loop, so the widget may be gone or hidden by the time it closes.
  // Existence is tested first because "winfo viewable" raises an error for a window that does not
  // exist.
  if (!before.empty() && interp.call({"winfo", "exists", before}) == "1" &&
      interp.call({"winfo", "viewable", before}) == "1") {
    interp.call({"focus", "-force", before});
  }
  return answer;
}

void sleep_seconds(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

// Takes the same path as _tell_error, but with a warning icon and the type name "showwarning". The
// result is "ok" on each path.
std::string DlgboxWrapper::file_save_untitled(const tk::Widget& parent) {
  const char* operation = "file_save_untitled";
  const std::string title = "File is untitled.";
  const std::string message =
      lines({"Cannot save untitled file.", "", "Use \"Save As...\" to change", "the file name."});
  if (!_answers_queued()) {
    _message_box("warning", "ok", "showwarning", title, message);
    return "ok";
  }
  const Json answer = _queued_answer(parent, operation, true, "showwarning");
  // A missing "dlgbox_btn" becomes null, which equals no button name and so leads to the real
  // dialog. The answer itself must be a JSON object, since value() throws on other kinds.
  const Json button = answer.value("dlgbox_btn", Json());
  if (button == "ok") return "ok";
  svc_core::log->bug(std::string(operation) + ": unknown dlgbox_btn: " + button_text(button));
  _message_box("warning", "ok", "showwarning", title, message, &button);
  return "ok";
}

std::string DlgboxWrapper::file_save_failed(const tk::Widget& parent, const std::string& path,
                                            const std::string& reason) {
  return _tell_error(parent, "file_save_failed", true, "File is not saved.",
                     lines({"Cannot save the file:", "", path, "", reason, "",
                            "The document stays open with its changes."}));
}

std::string DlgboxWrapper::unexpected_error(const tk::Widget& parent, const std::string& what) {
  return _tell_error(parent, "unexpected_error", false, "Unexpected error",
                     lines({"Something went wrong:", "", what, "",
                            "The program goes on; the log has the details."}));
}

bool DlgboxWrapper::file_exit_untitled(const tk::Widget& parent) {
  return _ask(parent, "file_exit_untitled", true, "okcancel", "Okay to exit?",
              untitled_message("exit"), "ok");
}

bool DlgboxWrapper::file_close_untitled(const tk::Widget& parent) {
  return _ask(parent, "file_close_untitled", true, "okcancel", "Okay to close?",
              untitled_message("close"), "ok");
}

// The document's name is read at the time of the call, so the box names the document that is
// current now.
DlgboxWrapper::LeaveAnswer DlgboxWrapper::file_exit_notsaved(const tk::Widget& parent) {
  return _ask_leave(parent, "file_exit_notsaved", "Okay to exit?",
                    notsaved_message(_curr_file(), "exit"));
}

DlgboxWrapper::LeaveAnswer DlgboxWrapper::file_close_notsaved(const tk::Widget& parent) {
  return _ask_leave(parent, "file_close_notsaved", "Okay to close?",
                    notsaved_message(_curr_file(), "close"));
}

bool DlgboxWrapper::del_crit_confirm(const tk::Widget& parent, const std::string& crit) {
  return _ask(parent, "del_crit_confirm", false, "okcancel", "Please confirm",
              delete_message("criteria", crit), "ok");
}

bool DlgboxWrapper::del_task_confirm(const tk::Widget& parent, const std::string& task) {
  return _ask(parent, "del_task_confirm", false, "okcancel", "Please confirm",
              delete_message("task", task), "ok");
}

std::string DlgboxWrapper::file_open(const tk::Widget& parent) {
  const std::string types = tk::script({tk::script({"json files", "*.json"})});
  // With "-multiple 0" Tk returns a single path and not a list of paths.
  return _ask_file(parent, "file_open", "askopenfilename",
                   {"tk_getOpenFile", "-multiple", "0", "-filetypes", types});
}

std::string DlgboxWrapper::file_saveas(const tk::Widget& parent) {
  const std::string types = tk::script({tk::script({"JSON Files", "*.json"})});
  // Offers the document's own name in its own folder ("untitled.json" while it has none).
  const std::string name = _curr_file();
  // Made absolute before it is split: a bare "week.json" has an empty parent path, which would
  // give the chooser no folder to start in.
  const std::filesystem::path document = name.empty()
                                             ? std::filesystem::current_path() / "untitled.json"
                                             : std::filesystem::absolute(name);
  const std::string offered = document.filename().string();
  return _ask_file(parent, "file_saveas", "asksaveasfilename",
                   {"tk_getSaveFile", "-filetypes", types, "-defaultextension", ".json",
                    "-initialdir", document.parent_path().string(), "-initialfile", offered});
}

std::string DlgboxWrapper::file_export(const tk::Widget& parent) {
  return _ask_new_file(parent, "file_export", "Export results", "CSV Files", ".csv", "results");
}

void DlgboxWrapper::export_failed(const tk::Widget& parent, const std::string& path,
                                  const std::string& reason) {
  _tell_error(parent, "export_failed", true, "Export failed",
              lines({"Could not export the results to:", "", path, "", reason}));
}

std::string DlgboxWrapper::file_save_picture(const tk::Widget& parent) {
  return _ask_new_file(parent, "file_save_picture", "Save picture", "PNG Files", ".png", "chart");
}

// Offers the document's stem with the new extension: "plans/week.json" with ".csv" offers
// "week.csv". Without a document the stem is empty and the fallback is used, as in "results.csv".
// The extension must include its dot, because it also forms the pattern "*.csv".
std::string DlgboxWrapper::_ask_new_file(const tk::Widget& parent, const std::string& operation,
                                         const std::string& title, const std::string& file_kind,
                                         const std::string& extension,
                                         const std::string& fallback) {
  const std::string types = tk::script({tk::script({file_kind, "*" + extension})});
  std::string offered = std::filesystem::path(_curr_file()).stem().string();
  offered = (offered.empty() ? fallback : offered) + extension;
  // The title travels inside the words, where _ask_file finds it again for the message to the
  // driver. No folder is given here, unlike in file_saveas, so Tk chooses where to start.
  return _ask_file(parent, operation, "asksaveasfilename",
                   {"tk_getSaveFile", "-title", title, "-filetypes", types, "-defaultextension",
                    extension, "-initialfile", offered});
}

void DlgboxWrapper::picture_failed(const tk::Widget& parent, const std::string& path,
                                   const std::string& reason) {
  _tell_error(parent, "picture_failed", true, "Picture not saved",
              lines({"Could not save the chart to:", "", path, "", reason}));
}

// Blocks the GUI thread for the whole timeout, so nothing in the program reacts while the notice
// is up. The frame takes the parent's present size and lies at its top left corner.
void DlgboxWrapper::_frame_show(const tk::Widget& parent, const std::string& caller,
                                double timeout) {
  const std::string width = parent.winfo("width");
  const std::string height = parent.winfo("height");
  tk::Widget frame = tk::Widget::create(
      "frame", parent, {"-width", width, "-height", height, "-background", ""}, "ovl");
  const std::string text = caller + ": qsize:" + std::to_string(_host ? _host->queued_count() : 0);
  tk::Widget label = tk::Widget::create("label", frame,
                                        {"-text", text, "-font", ScreenHost::font, "-anchor", "w",
                                         "-relief", "ridge", "-background", "lightblue"});
  label.grid({"-row", "0", "-column", "0"});
  frame.place({"-x", "0", "-y", "0"});
  // Draws the notice before the thread is held; Tk paints only while it handles events, so without
  // this the pause would pass with nothing to see.
  tk::Interp::get().update();
  (pause ? pause : sleep_seconds)(timeout);
  // Takes the label with it, as Tk destroys a frame's children along with the frame.
  frame.destroy();
}

// Returns the name of the button pressed, in Tk's lower case ("ok", "cancel", "yes", "no"), which
// the callers compare as text. refused points to the queued answer that was turned down, or is
// null when none was taken.
std::string DlgboxWrapper::_message_box(const std::string& icon, const std::string& type,
                                        const std::string& dlgbox_type, const std::string& title,
                                        const std::string& message, const Json* refused) {
  _tell_driver(dlgbox_type, title, refused);
  // No -parent: the standard dialogs belong to the root window whatever the caller.
  return with_focus_kept(
      {"tk_messageBox", "-icon", icon, "-type", type, "-title", title, "-message", message});
}

// A dialog about to wait for a person while a driver runs the program: the command that
// raised it is answered now, so the driver learns at once what holds the program.
void DlgboxWrapper::_tell_driver(const std::string& dlgbox_type, const std::string& title,
                                 const Json* refused) {
  if (!_host) return;
  // dump() puts the title in quotes and escapes it, giving for instance: showerror "Export failed"
  // is open and no answer was queued. A refused answer is dumped too, so the text "5" and the
  // number 5 look different to the driver.
  std::string reason = dlgbox_type + " " + Json(title).dump() + " is open and ";
  reason += refused == nullptr ? "no answer was queued"
                               : "cannot take the queued answer " + refused->dump();
  _host->dialog_waits(reason);
}

// The result is "ok" whatever happens, as the box leaves nothing to decide. A queued answer other
// than "ok" still brings up the box, so the mismatch is seen and not passed over.
std::string DlgboxWrapper::_tell_error(const tk::Widget& parent, const std::string& operation,
                                       bool overlay, const std::string& title,
                                       const std::string& message) {
  if (!_answers_queued()) {
    _message_box("error", "ok", "showerror", title, message);
    return "ok";
  }
  const Json button =
      _queued_answer(parent, operation, overlay, "showerror").value("dlgbox_btn", Json());
  if (button == "ok") return "ok";
  svc_core::log->bug(operation + ": unknown dlgbox_btn: " + button_text(button));
  _message_box("error", "ok", "showerror", title, message, &button);
  return "ok";
}

// True only for yes_button; whatever else the box returns counts as no. yes_button must be a name
// that Tk gives for this type, such as "ok" for "okcancel", or the question could never be
// answered with yes.
bool DlgboxWrapper::_ask(const tk::Widget& parent, const std::string& operation, bool overlay,
                         const std::string& type, const std::string& title,
                         const std::string& message, const std::string& yes_button) {
  // Closing the box through the window manager answers cancel or no.
  const std::string dlgbox_type = type == "yesno" ? "askyesno" : "askokcancel";
  if (!_answers_queued())
    return _message_box("question", type, dlgbox_type, title, message) == yes_button;
  const Json button =
      _queued_answer(parent, operation, overlay, dlgbox_type).value("dlgbox_btn", Json());
  const std::string no_button = type == "yesno" ? "no" : "cancel";
  // The comparison is exact: for an OK/Cancel box "ok" gives true and "cancel" false, while "OK",
  // "yes" or null match neither and go on to the real dialog.
  if (button == yes_button) return true;
  if (button == no_button) return false;
  // Not turned into another answer: the person decides, and the driver is told why.
  svc_core::log->bug(std::string(operation) + ": unknown dlgbox_btn: " + button_text(button));
  return _message_box("question", type, dlgbox_type, title, message, &button) == yes_button;
}

DlgboxWrapper::LeaveAnswer DlgboxWrapper::_ask_leave(const tk::Widget& parent,
                                                     const std::string& operation,
                                                     const std::string& title,
                                                     const std::string& message) {
  std::string button;
  if (!_answers_queued()) {
    button = _message_box("question", "yesnocancel", "askyesno", title, message);
  } else {
    const Json queued =
        _queued_answer(parent, operation, true, "askyesno").value("dlgbox_btn", Json());
    // A value that is not text becomes "", which is none of the three names, so it takes the same
    // way to the real box as a wrong name. The log and the driver still get the original value
    // from queued.
    button = queued.is_string() ? queued.get<std::string>() : "";
    if (button != "yes" && button != "no" && button != "cancel") {
      svc_core::log->bug(operation + ": unknown dlgbox_btn: " + button_text(queued));
      button = _message_box("question", "yesnocancel", "askyesno", title, message, &queued);
    }
  }
  // Only an explicit "yes" or "no" lets the document go; anything else falls through to cancel, so
  // that an unexpected result cannot discard changes.
  if (button == "yes") return LeaveAnswer::save;
  if (button == "no") return LeaveAnswer::discard;
  return LeaveAnswer::cancel;
}

// words is the complete Tk command, run as it stands when a person has to choose. dlgbox_type
// doesn't affect that command; it names the dialog to the driver and selects the default title.
std::string DlgboxWrapper::_ask_file(const tk::Widget& parent, const std::string& operation,
                                     const std::string& dlgbox_type, const tk::Args& words) {
  // Tk's own titles when the dialog names none.
  std::string title = dlgbox_type == "askopenfilename" ? "Open" : "Save As";
  // Stops one short of the end because the value is read from the word after "-title". For the CSV
  // export this turns "Save As" into "Export results".
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == "-title") title = words[i + 1];
  if (!_answers_queued()) {
    _tell_driver(dlgbox_type, title, nullptr);
    return with_focus_kept(words);
  }
  const Json button =
      _queued_answer(parent, operation, true, dlgbox_type).value("dlgbox_btn", Json());
  // Both an empty text and an empty array count as cancel. Null, as from a missing "dlgbox_btn",
  // does not: it falls to the next test and opens the chooser.
  const bool cancelled = (button.is_string() && button.get<std::string>().empty()) ||
                         (button.is_array() && button.empty());
  if (cancelled) return "";
  if (!button.is_string()) {
    // Neither a path nor a cancel: the person chooses, and the driver is told why.
    svc_core::log->bug(std::string(operation) + ": unknown dlgbox_btn: " + button_text(button));
    _tell_driver(dlgbox_type, title, &button);
    return with_focus_kept(words);
  }
  // Gives a queued path the absolute form that the header promises: with /home/data as the current
  // folder, "../week.json" becomes "/home/week.json". Nothing here checks that the file exists or
  // adds a default extension.
  return std::filesystem::absolute(button.get<std::string>()).lexically_normal().string();
}

// Call only after _answers_queued() has returned true: _host is used here without a null test. The
// notice comes before the answer is taken, so its qsize still counts that answer.
DlgboxWrapper::Json DlgboxWrapper::_queued_answer(const tk::Widget& parent,
                                                  const std::string& operation, bool overlay,
                                                  const std::string& dlgbox_type) {
  if (overlay) _frame_show(parent, operation, _host->notice_seconds());
  return _host->take_answer(dlgbox_type);
}

// False without a host, which sends each dialog to a person and keeps _queued_answer from being
// reached with a null _host.
bool DlgboxWrapper::_answers_queued() const { return _host && _host->answers_queued(); }

// An empty name stands for no document as well as no host; file_saveas and _ask_new_file then
// offer their default names.
std::string DlgboxWrapper::_curr_file() const { return _host ? _host->document_name() : ""; }

}  // namespace ordinex
