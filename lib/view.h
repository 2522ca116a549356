// The program's main window: the Tk root window with its title, geometry and menus, the
// file lifecycle (New, Recent, Open, Save, Save As, Close, Exit) with its dialog boxes, and
// the state machine closed / open / modified that enables and disables the menu entries.
// It owns the main screen for the whole run, shows the criteria and compare screens in
// its place, and offers the screens fonts, the warning line and the way back. Exactly one
// exists (svc::view); everything runs on the GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tk_layer.h"

namespace ordinex {

class FrameMain;
class FrameCriteria;
class FrameCompare;
struct Cell;

class View {
 public:
  // Tk font descriptions read by every screen.
  static constexpr const char* font = "Arial 11";
  static constexpr const char* title_font = "Arial 11 bold";
  // Width in characters of the task-name column; raised by the results area, never lowered.
  static inline int min_task_width = 20;

  View();
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Builds the root window, its menus and the main screen.
  void init();
  // Runs the Tk event loop until the root window is destroyed.
  void start_mainloop();

  // Services for the screens.
  void update_screen();
  void show_warning(const std::string& msg);
  void clear_warning();
  void show_main_frame();
  void update_results();
  // Hides the main screen and shows the compare screen for the criterion of cell (a
  // heading of the task table), building the screen on first use.
  void show_compare_frame(const Cell& cell);

  // Needs-save fan-out from the controller (the model is already marked or cleared).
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

  // The document's state: no document, open as saved, or changed since.
  enum class FileState { kClosed, kOpen, kModified };
  FileState file_state() const { return _state; }
  // The state's name: "closed", "open" or "modified".
  std::string state() const;
  const tk::Widget& root() const { return _root; }
  const tk::Widget& menubar() const { return _menubar; }
  const tk::Widget& file_menu() const { return _file_menu; }
  const tk::Widget& other_menu() const { return _other_menu; }
  const tk::Widget& recent_menu() const { return _recent_menu; }
  FrameMain* main_frame() const { return _main_frame.get(); }

  // Where a packaged resource such as "lib/images/ordinex-256x256.png" is found: the
  // program's resource directory when it holds the file, else the working directory.
  static std::string resource_path(const std::string& relative);

 private:
  void _build_root();
  std::string _initial_geometry() const;
  void _build_menus();
  void _build_file_menu();
  void _build_other_menu();
  void _bind_shortcuts();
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

  void _request_state(FileState new_state);
  void _set_menu_states(bool criteria, bool new_recent_open, bool save, bool saveas_close);
  void _set_entry(const tk::Widget& menu, const std::string& label, const std::string& state);

  tk::Widget _root;
  tk::Widget _menubar, _file_menu, _other_menu, _recent_menu;
  std::string _recent_command;  // Tcl command behind every Recent entry, path as argument
  std::unique_ptr<FrameMain> _main_frame;
  std::unique_ptr<FrameCriteria> _criteria_frame;
  std::unique_ptr<FrameCompare> _compare_frame;
  FileState _state = FileState::kClosed;
  bool _reporting_error = false;
  bool _placed_on_screen = false;  // the first showing has been checked against the screen
};

}  // namespace ordinex
