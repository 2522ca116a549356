// The program's main window: the Tk root window with its title, geometry and menus, the
// file lifecycle (New, Recent, Open, Save, Save As, Close, Exit) with its dialog boxes, and
// the state machine closed / open / modified that enables and disables the menu entries.
// It owns the main screen for the whole run, shows the criteria and compare screens in
// its place, and is the screens' host (fonts, warning line, the way back, automation
// names, dialog boxes) and the dialogs' host (document name, queued answers). It is given
// the model, the settings and the status when made, and the automation agent and the
// verification hooks when its window is built. Exactly one exists; everything runs on the
// GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mvc_view/dialog_host.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/screen_host.h"
#include "tk_layer.h"

namespace gantrel {
class GantrelTk;
}

namespace ordinex {

class AppStatus;
class Cfg;
class Model;
class VerTester;
class FrameMain;
class FrameCriteria;
class FrameCompare;
class FrameBest;

class View : public ScreenHost, private AutomationNames, private DialogHost {
 public:
  // Shows model, reads the settings, and keeps the recent files and the window's place in
  // status. All three must outlive the view. No window exists yet.
  View(Model& model, const Cfg& cfg, AppStatus& status);
  ~View() override;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Builds the root window, its menus and the main screen. The window's widgets are named
  // through agent; the dialogs take hooks' queued answers. Both must outlive the view.
  void init(gantrel::GantrelTk& agent, VerTester& hooks);
  // Runs the Tk event loop until the root window is destroyed.
  void start_mainloop();

  // The screens' host.
  void update_screen() override;
  void show_warning(const std::string& msg) override;
  void clear_warning() override;
  void show_main_frame() override;
  void update_results() override;
  // Builds the compare screen on first use.
  void show_compare_frame(const std::string& critid) override;
  // Builds the "Find the best" screen on first use.
  void show_best_frame() override;
  void rank_all(const std::vector<std::string>& critids) override;
  // Through the automation agent once the window is built; nothing before.
  AutomationNames& names() override { return *this; }
  DlgboxWrapper& dialogs() override { return _dialogs; }

  // Told by the controller after the model's mark changed: the window follows the model's
  // needs_save() (the document's path with or without "*"; Save offered while changed).
  void set_needs_save();
  void clear_needs_save();

  // The menu actions, as the File and Other menus run them.
  void file_new();
  void file_open();
  void file_recent(const std::string& path);
  void file_save();
  void file_saveas();
  void file_close();
  void file_exit();
  void show_criteria_frame();

  // The file state, read from the model: "closed" (no document), "open" (a document without
  // unsaved changes) or "modified" (the model's needs_save()).
  std::string state() const;
  const tk::Widget& root() const { return _root; }
  const tk::Widget& file_menu() const { return _file_menu; }
  const tk::Widget& other_menu() const { return _other_menu; }
  FrameMain* main_frame() const { return _main_frame.get(); }
  FrameBest* best_frame() const { return _best_frame.get(); }

 private:
  enum class FileState { kClosed, kOpen, kModified };

  // AutomationNames, through the agent once init has it.
  void set_name(const tk::Widget& widget, const std::string& name) override;
  void add_revealer(const tk::Widget& owner, Revealer revealer) override;
  void remove_revealer(const tk::Widget& owner) override;
  void add_parts_reporter(const tk::Widget& owner, PartsReporter reporter) override;
  void remove_parts_reporter(const tk::Widget& owner) override;
  // DialogHost, through the model and the verification hooks.
  std::string document_name() const override;
  bool answers_queued() const override;
  std::size_t queued_count() const override;
  double notice_seconds() const override;
  nlohmann::ordered_json take_answer(const std::string& dlgbox_type) override;
  void dialog_waits(const std::string& reason) override;

  void _build_root();
  std::string _initial_geometry() const;
  void _build_menus();
  void _build_file_menu();
  void _build_other_menu();
  void _bind_shortcuts();
  void _bind_screen_keys();
  // Why a File entry is disabled, as its shortcut tells it; "" when no reason is known.
  std::string _why_disabled(const std::string& entry) const;
  // A message on the warning line of the screen in view.
  void _tell(const std::string& msg);
  void _leave_main_frame();
  void _give_keyboard_to_main();
  void _add_menu_command(const tk::Widget& menu, const std::string& label,
                         std::function<void()> action, bool enabled = true);
  void _rebuild_recent_menu();
  void _update_recent(const std::string& path);
  void _create_main_frame();
  void _raise_once();
  void _keep_on_screen();
  void _move_onto_screen();
  void _set_icon();

  void _store_window_position();
  void _report_error(const std::string& msg);

  enum class Leaving { close, exit };
  void _take_down_compare();
  void _load_path(const std::string& path);
  [[nodiscard]] bool _may_leave_document(Leaving how);
  void _close_document();
  // Writes the document to its file (pf_temp3.json in development mode); a failure is
  // shown in the error dialog. True when the document was written.
  [[nodiscard]] bool _save_document();
  bool _is_untitled() const;
  std::string _untitled_name() const;
  static std::string _relative_path(const std::string& path);

  // Shows the menus of new_state (closed, open or modified), as the file lifecycle asks.
  void _request_state(FileState new_state);
  void _set_menu_states(bool criteria, bool new_recent_open, bool save, bool saveas_close);
  void _set_entry(const tk::Widget& menu, const std::string& label, const std::string& state);

  Model& _model;
  const Cfg& _cfg;
  AppStatus& _status;
  gantrel::GantrelTk* _agent = nullptr;
  VerTester* _hooks = nullptr;
  DlgboxWrapper _dialogs;  // made before the screens, which use it, and gone after them

  tk::Widget _root;
  tk::Widget _menubar, _file_menu, _other_menu, _recent_menu;
  std::string _recent_command;  // Tcl command behind every Recent entry, path as argument
  std::unique_ptr<FrameMain> _main_frame;
  std::unique_ptr<FrameCriteria> _criteria_frame;
  std::unique_ptr<FrameCompare> _compare_frame;
  std::unique_ptr<FrameBest> _best_frame;
  // The criteria "Rank all" still has to show, in turn, after the one shown.
  std::vector<std::string> _ranking_next;
  // The menus last shown. Not the document's state: after a changed document was saved
  // they stay the modified ones (Save offered) until it is closed.
  FileState _menus = FileState::kClosed;
  bool _reporting_error = false;
  // Where the keyboard goes back to on the main screen: the heading of the criterion last
  // compared, else the widget that had the focus when the main screen was left.
  std::optional<std::string> _compared_critid;
  std::string _focus_before_leaving;
  bool _placed_on_screen = false;  // the first showing has been checked against the screen
};

}  // namespace ordinex
