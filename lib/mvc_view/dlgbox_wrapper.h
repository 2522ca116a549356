// Every dialog box of the program. Each operation shows Tk's standard dialog (owned by the
// root window) and returns the user's answer; in verification mode, while the test driver
// has queued answers, it shows a one-second notice instead and returns the next queued
// answer. A queued answer that the dialog cannot take (e.g. "no" for an OK/Cancel box) is
// used up but not turned into another: the dialog is shown for a person. Whenever a dialog
// is shown while a driver runs the program, the driver's command that raised it is
// answered at once through the host (DialogHost::dialog_waits). The main window owns the
// one instance and lends it to the screens through their host; everything runs on the GUI
// thread.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "mvc_view/dialog_host.h"
#include "tk_layer.h"

namespace ordinex {

class DlgboxWrapper {
 public:
  // host gives the document's name and the queued answers, and must outlive this object;
  // without one the dialogs show themselves and name no document.
  explicit DlgboxWrapper(DialogHost* host = nullptr) : _host(host) {}
  DlgboxWrapper(const DlgboxWrapper&) = delete;
  DlgboxWrapper& operator=(const DlgboxWrapper&) = delete;

  // Warning before saving an untitled document. "ok" (the caller ignores it).
  std::string file_save_untitled(const tk::Widget& parent);
  // Error after a save that did not write the document: names the file and the system's
  // reason. "ok".
  std::string file_save_failed(const tk::Widget& parent, const std::string& path,
                               const std::string& reason);
  // Error that reached the event loop unexpectedly (a failing menu entry or button); the
  // program goes on. No notice is shown for it in verification mode. Answers as above.
  std::string unexpected_error(const tk::Widget& parent, const std::string& what);
  // OK/Cancel questions: true for OK.
  bool file_exit_untitled(const tk::Widget& parent);
  bool file_close_untitled(const tk::Widget& parent);
  // The answers to leaving a document with unsaved changes: Yes saves first, No leaves
  // without saving, Cancel stays.
  enum class LeaveAnswer { save, discard, cancel };
  // Yes/No/Cancel questions about unsaved changes of the current document. Closing the box
  // through the window manager answers cancel: nothing is lost. Type name "askyesno", as the
  // two-button box had, so that drivers queue their answers as before.
  LeaveAnswer file_exit_notsaved(const tk::Widget& parent);
  LeaveAnswer file_close_notsaved(const tk::Widget& parent);
  // File choosers: the chosen path (absolute), or "" when cancelled.
  std::string file_open(const tk::Widget& parent);
  std::string file_saveas(const tk::Widget& parent);
  // Save-file chooser for the results table as CSV ("CSV Files", default extension
  // ".csv", offered name: the document's name with ".csv"): the chosen path (absolute), or
  // "" when cancelled. Type name "asksaveasfilename", like Save As.
  std::string file_export(const tk::Widget& parent);
  // Error box after a failed export, naming the path and the reason; type name
  // "showerror", answered "ok".
  void export_failed(const tk::Widget& parent, const std::string& path, const std::string& reason);
  // Save-file chooser for the chart as a picture ("PNG Files", default extension ".png",
  // offered name: the document's name with ".png"): the chosen path (absolute), or "" when
  // cancelled. Type name "asksaveasfilename".
  std::string file_save_picture(const tk::Widget& parent);
  // Error box after a picture that could not be saved, naming the path and the reason;
  // type name "showerror", answered "ok".
  void picture_failed(const tk::Widget& parent, const std::string& path, const std::string& reason);
  // Delete confirmations, true for OK. No notice is shown for them in verification mode.
  bool del_crit_confirm(const tk::Widget& parent, const std::string& crit);
  bool del_task_confirm(const tk::Widget& parent, const std::string& task);

  // How _frame_show holds the GUI thread still. Tests replace it to look at the notice
  // while it is up.
  std::function<void(double seconds)> pause = nullptr;

 private:
  using Json = nlohmann::ordered_json;
  // Shows "{caller}: qsize:{n}" over parent for timeout seconds, n being the number of
  // answers waiting. The notice is placed, not packed, so that it also appears over a
  // window whose content the grid manager places.
  void _frame_show(const tk::Widget& parent, const std::string& caller, double timeout = 1.0);
  // Shows a Tk message box for a person; first tells a waiting driver (_tell_driver).
  std::string _message_box(const std::string& icon, const std::string& type,
                           const std::string& dlgbox_type, const std::string& title,
                           const std::string& message, const Json* refused = nullptr);
  // Through the host: "{dlgbox_type} \"{title}\" is open and no answer was queued", or,
  // with the queued answer `refused` that the dialog cannot take, "... is open and cannot
  // take the queued answer {refused}".
  void _tell_driver(const std::string& dlgbox_type, const std::string& title, const Json* refused);
  std::string _tell_error(const tk::Widget& parent, const std::string& operation, bool overlay,
                          const std::string& title, const std::string& message);
  bool _ask(const tk::Widget& parent, const std::string& operation, bool overlay,
            const std::string& type, const std::string& title, const std::string& message,
            const std::string& yes_button);
  LeaveAnswer _ask_leave(const tk::Widget& parent, const std::string& operation,
                         const std::string& title, const std::string& message);
  std::string _ask_file(const tk::Widget& parent, const std::string& operation,
                        const std::string& dlgbox_type, const tk::Args& words);
  // Asks where to write a new file of one kind, offering the document's name (or fallback
  // when there is none) with extension.
  std::string _ask_new_file(const tk::Widget& parent, const std::string& operation,
                            const std::string& title, const std::string& file_kind,
                            const std::string& extension, const std::string& fallback);
  Json _queued_answer(const tk::Widget& parent, const std::string& operation, bool overlay,
                      const std::string& dlgbox_type);
  bool _answers_queued() const;
  std::string _curr_file() const;

  DialogHost* _host;
};

}  // namespace ordinex
