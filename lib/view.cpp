#include "view.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/app_status.h"
#include "common/cfg.h"
#include "common/constants.h"
#include "common/os_specific.h"
#include "common/ver_tester.h"
#include "common/window_geometry.h"
#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/frame_best.h"
#include "mvc_view/frame_compare.h"
#include "mvc_view/frame_criteria.h"
#include "mvc_view/frame_main.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace fs = std::filesystem;

namespace ordinex {
namespace {

constexpr size_t max_recent_files = 5;
constexpr const char* dev_mode_file = "pf_temp3.json";

const char* tk_state(bool enabled) { return enabled ? "normal" : "disabled"; }

bool is_untitled_name(const std::string& path) { return path.starts_with("untitled"); }

// Told on the warning line when a shortcut's File entry is disabled.
constexpr const char* close_first = "Close the current document first (Ctrl+W)";
constexpr const char* no_document = "Open a document (Ctrl+O) or start a new one (Ctrl+N) first";
constexpr const char* nothing_to_save = "Nothing to save: the document has no unsaved changes";

// Widget classes whose focus ring is drawn 2 pixels wide (Tk's default is 1 on X11): the
// classes that take the keyboard focus in this program and its dialogs.
constexpr const char* focus_classes[] = {"Button",      "Entry",   "Spinbox",   "Scrollbar",
                                         "Checkbutton", "Listbox", "Menubutton"};

// Classes that Enter presses while they have the focus, as Space does.
bool pressed_by_enter(const std::string& widget_class) {
  return widget_class == "Button" || widget_class == "Checkbutton" || widget_class == "Radiobutton";
}

// Told on the warning line after a load that kept answers stored under reversed names.
std::string carried_over_message(int count) {
  return std::to_string(count) + (count == 1 ? " answer" : " answers") +
         " carried over from reversed pair names";
}

// Height of the desktop's top bar, by which the stored position is lifted at start.
int bar_height() { return OsSpecific::os_name == "macos" || OsSpecific::os_name == "win" ? 0 : 69; }

// Where a packaged resource such as "lib/images/ordinex-256x256.png" is found: the
// program's resource directory when it holds the file, else the working directory.
std::string resource_path(const std::string& relative) {
  const fs::path packaged = fs::path(ORDINEX_SOURCE_DIR) / relative;
  std::error_code ec;
  if (fs::is_regular_file(packaged, ec)) return packaged.string();
  return (fs::current_path() / relative).string();
}

}  // namespace

View::View(Model& model, const Cfg& cfg, AppStatus& status)
    : _model(model), _cfg(cfg), _status(status), _dialogs(this) {}

View::~View() = default;

// ---- building the window ----------------------------------------------------------------

void View::init(gantrel::GantrelTk& agent, VerTester& hooks) {
  _agent = &agent;
  _hooks = &hooks;
  _build_root();
  _build_menus();
  _create_main_frame();
  _raise_once();
  _set_icon();
  tk::Interp::get().update();  // shows the window (without a window manager), then places it
}

void View::_build_root() {
  tk::Interp::create();
  tk::Interp::get().set_error_sink([this](const std::string& msg) { _report_error(msg); });
  _root = tk::Widget::root();
  _agent->set_window(_root);
  _agent->set_name(_root, "root");
  auto& interp = tk::Interp::get();
  // Before any other widget is made: every focus ring is wide enough to be seen.
  for (const char* widget_class : focus_classes)
    interp.call({"option", "add", std::string("*") + widget_class + ".highlightThickness", "2",
                 "widgetDefault"});
  interp.call(
      {"wm", "title", ".", std::string("ordinex: sort choices by criteria ") + Constants::version});
  interp.call({"wm", "resizable", ".", "1", "1"});
  OsSpecific::init();
  interp.call({"wm", "geometry", ".", _initial_geometry()});
  _keep_on_screen();
  const std::string exit_cmd = interp.add_command([this] { file_exit(); }, ".");
  interp.call({"wm", "protocol", ".", "WM_DELETE_WINDOW", exit_cmd});
  _root.bind("<Control-c>", [this](const tk::Args&) {
    file_exit();
    return std::string();
  });
}

// The stored size when it fits the screen, else the default size as far as it fits; the
// decorations are taken into account once the window is shown (_move_onto_screen).
std::string View::_initial_geometry() const {
  const auto [width, height] =
      WindowGeometry::start_size(_status.win_size, Constants::view_height, Constants::view_width,
                                 _root.winfo_int("screenwidth"), _root.winfo_int("screenheight"));
  return WindowGeometry::initial(width, height, _status.win_geometry, bar_height());
}

// Stores the position that the next start turns back into this very place. Tk's own
// geometry text is used rather than the window's offsets (winfo x/y), which count from
// inside the decorations and below the menu bar and so would move the window at every
// start. A geometry that cannot be read falls back to those offsets.
void View::_store_window_position() {
  const std::string geometry = tk::Interp::get().call({"wm", "geometry", "."});
  const auto position = WindowGeometry::stored_position(geometry, bar_height());
  _status.win_geometry =
      position ? *position : std::vector<int>{_root.winfo_int("x"), _root.winfo_int("y")};
  if (const auto size = WindowGeometry::stored_size(geometry)) _status.win_size = *size;
  _status.save();
}

// Exceptions and Tcl errors that reach the event loop: logged, and told to the person in
// a dialog, after which the loop goes on. An error while that dialog is up is only logged.
void View::_report_error(const std::string& msg) {
  svc_core::log->err("view: " + msg);
  if (_reporting_error || !_root.exists()) return;
  _reporting_error = true;
  try {
    _dialogs.unexpected_error(_root, msg);
  } catch (const std::exception& e) {
    svc_core::log->err(std::string("view: cannot show the error: ") + e.what());
  }
  _reporting_error = false;
}

void View::_build_menus() {
  _menubar = tk::Widget::create("menu", _root, {}, "menubar");
  _agent->set_menu(_menubar);
  _root.configure({"-menu", _menubar.path()});
  _build_file_menu();
  _build_other_menu();
}

void View::_build_file_menu() {
  _file_menu = tk::Widget::create("menu", _menubar, {"-tearoff", "0"}, "file");
  // Underlined first letters: Alt+F and Alt+O open the menus (Tk's own menu traversal).
  _menubar.call(
      {"add", "cascade", "-label", "File", "-underline", "0", "-menu", _file_menu.path()});
  _add_menu_command(_file_menu, "New", [this] { file_new(); });
  _rebuild_recent_menu();
  _add_menu_command(_file_menu, "Open...", [this] { file_open(); });
  _add_menu_command(
      _file_menu, "Save", [this] { file_save(); }, false);
  _add_menu_command(
      _file_menu, "Save As...", [this] { file_saveas(); }, false);
  _add_menu_command(
      _file_menu, "Close", [this] { file_close(); }, false);
  _file_menu.call({"add", "separator"});
  _add_menu_command(_file_menu, "Exit", [this] { file_exit(); });
  _bind_shortcuts();
}

// Each shortcut invokes its File menu entry, so it does exactly what the entry does; while
// the entry is disabled the warning line says what to do instead. The keys are bound to
// the main window's own bind
// tag ("."), which every widget of the window carries after its class: an entry's own
// editing keys run first, and dialogs (other windows) do not see the shortcuts. The
// Caps Lock forms are bound as Tk binds its own Control keys.
void View::_bind_shortcuts() {
  struct Shortcut {
    const char* label;
    const char* accelerator;
    std::vector<const char*> sequences;
  };
  static const Shortcut shortcuts[] = {
      {"New", "Ctrl+N", {"<Control-Key-n>", "<Control-Lock-Key-N>"}},
      {"Open...", "Ctrl+O", {"<Control-Key-o>", "<Control-Lock-Key-O>"}},
      {"Save", "Ctrl+S", {"<Control-Key-s>", "<Control-Lock-Key-S>"}},
      {"Save As...", "Ctrl+Shift+S", {"<Control-Shift-Key-S>", "<Control-Shift-Lock-Key-s>"}},
      {"Close", "Ctrl+W", {"<Control-Key-w>", "<Control-Lock-Key-W>"}},
      {"Exit", "Ctrl+Q", {"<Control-Key-q>", "<Control-Lock-Key-Q>"}},
  };
  auto& interp = tk::Interp::get();
  for (const auto& shortcut : shortcuts) {
    const std::string label = shortcut.label;
    _file_menu.call({"entryconfigure", label, "-accelerator", shortcut.accelerator});
    const std::string command = interp.add_command(
        [this, label] {
          // Ctrl+S on a document that has no name of its own yet asks for one, as Save As.
          const std::string entry =
              label == "Save" && _model.curr_file && _is_untitled() ? "Save As..." : label;
          if (_file_menu.call({"entrycget", entry, "-state"}) == "normal") {
            _file_menu.call({"invoke", entry});
          } else {
            _tell(_why_disabled(entry));
          }
        },
        _file_menu.path());
    for (const char* sequence : shortcut.sequences) interp.call({"bind", ".", sequence, command});
  }
  _bind_screen_keys();
}

std::string View::_why_disabled(const std::string& entry) const {
  if (entry == "New" || entry == "Open...") return close_first;
  if (!_model.curr_file) return no_document;
  return entry == "Save" ? nothing_to_save : "";
}

// On the screen in view: the criteria screen's own line, else the main screen's.
void View::_tell(const std::string& msg) {
  if (msg.empty()) return;
  if (_criteria_frame && _criteria_frame->shown()) {
    _criteria_frame->show_notice(msg);
  } else {
    show_warning(msg);
  }
}

// Keys of every screen, on the main window's bind tag (dialogs and the chart have windows
// of their own): Enter presses the focused button as Space does (a widget that reads Enter
// itself, as a name entry does, keeps it), and Escape leaves the criteria screen as its
// Done does. The compare screen binds both for its own widgets and stops them there.
void View::_bind_screen_keys() {
  auto& interp = tk::Interp::get();
  const std::string press = interp.add_command(
      [](const tk::Args& args) {
        if (args.empty()) return std::string();
        auto& tcl = tk::Interp::get();
        const std::string& widget = args[0];
        if (tcl.call({"winfo", "exists", widget}) != "1") return std::string();
        if (!pressed_by_enter(tcl.call({"winfo", "class", widget}))) return std::string();
        if (tcl.call({widget, "cget", "-state"}) == "disabled") return std::string();
        tcl.call({widget, "invoke"});
        return std::string();
      },
      ".");
  for (const char* enter : {"<Return>", "<KP_Enter>"})
    interp.call({"bind", ".", enter, tk::script({press}) + " %W"});
  const std::string leave = interp.add_command(
      [this] {
        if (_criteria_frame) _criteria_frame->press_done();
      },
      ".");
  interp.call({"bind", ".", "<Escape>", leave});
}

void View::_build_other_menu() {
  _other_menu = tk::Widget::create("menu", _menubar, {"-tearoff", "0"}, "other");
  _menubar.call(
      {"add", "cascade", "-label", "Other", "-underline", "0", "-menu", _other_menu.path()});
  _add_menu_command(
      _other_menu, "Criteria...", [this] { show_criteria_frame(); }, false);
}

void View::_add_menu_command(const tk::Widget& menu, const std::string& label,
                             std::function<void()> action, bool enabled) {
  const std::string cmd = tk::Interp::get().add_command(std::move(action), menu.path());
  menu.call({"add", "command", "-label", label, "-command", cmd, "-state", tk_state(enabled)});
}

// Creates the Recent submenu and its cascade on the first call. Each later call follows an
// insertion into the list and replaces the file entries (the tear-off entry stays).
void View::_rebuild_recent_menu() {
  auto& interp = tk::Interp::get();
  if (!_recent_menu.valid()) {
    _recent_menu = tk::Widget::create("menu", _file_menu, {}, "recent");
    _file_menu.call({"add", "cascade", "-label", "Recent...", "-menu", _recent_menu.path()});
    // One command serves every entry; each entry passes its path as an argument word.
    _recent_command = interp.add_command(
        [this](const tk::Args& args) {
          if (!args.empty()) file_recent(args[0]);
          return std::string();
        },
        _recent_menu.path());
  }
  const auto& recent = _status.recent_files;
  if (recent.empty()) {
    _file_menu.call({"add", "command", "-label", "Recent...", "-state", "disabled"});
    return;
  }
  _recent_menu.call({"delete", "0", std::to_string(max_recent_files)});
  for (const auto& path : recent)
    _recent_menu.call(
        {"add", "command", "-label", path, "-command", tk::script({_recent_command, path})});
}

void View::_create_main_frame() {
  if (_main_frame) svc_core::abort("BUG: main_frame is already created");
  _main_frame = std::make_unique<FrameMain>(_model, *this);
  _main_frame->init(_root);
  _main_frame->set_file();
}

// A program just started has the keyboard too, without a click first (without a window
// manager nothing else would give it).
void View::_raise_once() {
  auto& interp = tk::Interp::get();
  interp.call({"raise", "."});
  interp.call({"focus", "-force", "."});
  interp.call({"wm", "attributes", ".", "-topmost", "1"});
  const std::string lower = interp.add_command(
      [] {
        tk::Interp::get().call({"wm", "attributes", ".", "-topmost", "0"});
      },
      ".");
  interp.call({"after", "idle", lower});
}

// Once the window is first shown, all of it (title bar and menu bar included) must be on
// the screen: the asked-for place lies above it when no desktop bar takes that room, and a
// stored place may come from a larger or removed monitor. A window larger than the screen
// (on a small screen, with its decorations) is made as large as fits. The binding is made before
// any widget exists, so that no early update can show the window unseen; without a window manager
// the update at the end of init shows it, with one the <Map> binding catches the later showing.
void View::_keep_on_screen() {
  _root.bind("<Map>",
             [this](const tk::Args& args) {
               if (_placed_on_screen || args.empty() || args[0] != ".") return std::string();
               _placed_on_screen = true;
               const std::string move =
                   tk::Interp::get().add_command([this] { _move_onto_screen(); }, ".");
               tk::Interp::get().call({"after", "idle", move});
               return std::string();
             },
             {"%W"});
}

void View::_move_onto_screen() {
  const std::string geometry = tk::Interp::get().call({"wm", "geometry", "."});
  const auto place = WindowGeometry::stored_position(geometry, 0);
  const auto size = WindowGeometry::stored_size(geometry);
  if (!place || !size) return;  // counted from the right or bottom edge: the desktop chose it
  const auto window = WindowGeometry::outer((*place)[0], (*place)[1], _root.winfo_int("rootx"),
                                            _root.winfo_int("rooty"), _root.winfo_int("width"),
                                            _root.winfo_int("height"));
  const auto target =
      WindowGeometry::fit(window, (*size)[0], (*size)[1], _root.winfo_int("screenwidth"),
                          _root.winfo_int("screenheight"));
  if (!target) return;
  const std::string fitted = std::to_string(target->width) + "x" + std::to_string(target->height) +
                             "+" + std::to_string(target->x) + "+" + std::to_string(target->y);
  svc_core::log->dbg("view: window fitted onto the screen, to " + fitted);
  tk::Interp::get().call({"wm", "geometry", ".", fitted});
}

void View::_set_icon() {
  auto& interp = tk::Interp::get();
  if (OsSpecific::os_name == "macos") {
    const std::string image = interp.call(
        {"image", "create", "photo", "-file", resource_path("lib/images/ordinex-256x256.png")});
    interp.call({"wm", "iconphoto", ".", image});
  } else if (OsSpecific::os_name == "win") {
    interp.call({"wm", "iconbitmap", ".", resource_path("lib/images/ordinex-win.ico")});
  }
}

void View::start_mainloop() { tk::Interp::get().main_loop(); }

// ---- services for the screens -----------------------------------------------------------

void View::update_screen() { tk::Interp::get().call({"update", "idletasks"}); }

void View::show_warning(const std::string& msg) {
  if (_main_frame) _main_frame->show_warning(msg);
}

void View::clear_warning() {
  if (_main_frame) _main_frame->clear_warning();
}

// Back on the main screen the keys go on where the person left: on the heading of the
// criterion just compared, else on the widget that had them before the screen was left.
// "Rank all" first goes on to its next criterion still in the document.
void View::show_main_frame() {
  while (!_ranking_next.empty()) {
    const std::string critid = _ranking_next.front();
    _ranking_next.erase(_ranking_next.begin());
    const std::vector<std::string> critids = _model.crits.ids();
    if (std::find(critids.begin(), critids.end(), critid) == critids.end()) continue;
    show_compare_frame(critid);
    return;
  }
  _main_frame->show();
  const std::optional<std::string> heading = std::exchange(_compared_critid, std::nullopt);
  if (heading && _main_frame->focus_heading(*heading)) return;
  const std::string before = std::exchange(_focus_before_leaving, "");
  auto& interp = tk::Interp::get();
  if (!before.empty() && interp.call({"winfo", "exists", before}) == "1")
    interp.call({"focus", before});
}

// The widget of the main screen that has the keyboard, kept while another screen shows.
void View::_leave_main_frame() {
  const std::string focused = tk::Interp::get().call({"focus"});
  const std::string main = _main_frame->frame().path();
  if (focused.starts_with(main + ".")) _focus_before_leaving = focused;
  _main_frame->hide();
}

// After a document was loaded or made, the keyboard is in the main window on its first
// control, however the command came (a menu, a torn-off menu, a dialog whose window took
// the keyboard along when it went), so that no click is needed first.
void View::_give_keyboard_to_main() {
  auto& interp = tk::Interp::get();
  interp.call({"update", "idletasks"});
  std::string target = interp.call({"tk_focusNext", _main_frame->frame().path()});
  if (target.empty() || interp.call({"winfo", "toplevel", target}) != ".") target = ".";
  interp.call({"focus", "-force", target});
}

void View::update_results() { _main_frame->update_results(); }

// A changed document offers Save; after a save the menus stay as they were (Save stays
// offered), only the path loses the "*".
void View::set_needs_save() {
  if (_model.needs_save()) _request_state(FileState::kModified);
  if (_main_frame) _main_frame->show_path();
}

void View::clear_needs_save() {
  if (_main_frame) _main_frame->show_path();
}

// ---- automation names and dialogs ---------------------------------------------------------

void View::set_name(const tk::Widget& widget, const std::string& name) {
  if (_agent) _agent->set_name(widget, name);
}

void View::add_revealer(const tk::Widget& owner, Revealer revealer) {
  if (_agent) _agent->add_revealer(owner, std::move(revealer));
}

void View::remove_revealer(const tk::Widget& owner) {
  if (_agent) _agent->remove_revealer(owner);
}

namespace {

gantrel::GantrelTk::Json report_node(const AutomationNames::DrawnPart& part) {
  gantrel::GantrelTk::Json children = gantrel::GantrelTk::Json::array();
  for (const auto& inner : part.parts) children.push_back(report_node(inner));
  return {{"class", part.cls},
          {"name", part.name},
          {"value", part.value},
          {"state", "normal"},
          {"coordinates", {{"x1", part.x1}, {"y1", part.y1}, {"x2", part.x2}, {"y2", part.y2}}},
          {"children", std::move(children)}};
}

}  // namespace

void View::add_parts_reporter(const tk::Widget& owner, PartsReporter reporter) {
  if (!_agent) return;
  _agent->add_parts_reporter(owner, [reporter = std::move(reporter)] {
    gantrel::GantrelTk::Json nodes = gantrel::GantrelTk::Json::array();
    for (const auto& part : reporter()) nodes.push_back(report_node(part));
    return nodes;
  });
}

void View::remove_parts_reporter(const tk::Widget& owner) {
  if (_agent) _agent->remove_parts_reporter(owner);
}

std::string View::document_name() const { return _model.curr_file ? *_model.curr_file : ""; }

bool View::answers_queued() const { return _hooks && _hooks->dlgbox_in_state; }

std::size_t View::queued_count() const { return _hooks ? _hooks->dlgbox_queue_exp.size() : 0; }

// Asked only while answers are queued, that is while the hooks exist.
double View::notice_seconds() const { return _hooks->dlgbox_pause; }

nlohmann::ordered_json View::take_answer(const std::string& dlgbox_type) {
  return _hooks->dlgbox_handle(dlgbox_type);
}

void View::dialog_waits(const std::string& reason) {
  if (_hooks) _hooks->dialog_waits(reason);
}

// ---- file lifecycle ---------------------------------------------------------------------

// New is offered only while no document is current; one that is current is left as Close
// leaves it.
void View::file_new() {
  if (!_may_leave_document(Leaving::close)) return;
  if (_model.curr_file) _close_document();
  _take_down_compare();
  _model.load_new(_untitled_name());
  if (_criteria_frame) _criteria_frame->clear_frame();
  _compare_frame.reset();
  _best_frame.reset();
  _main_frame->set_file();
  _main_frame->show();
  _request_state(FileState::kModified);
  _give_keyboard_to_main();
}

std::string View::_untitled_name() const {
  std::error_code ec;
  if (!fs::is_regular_file("untitled.json", ec)) return "untitled.json";
  for (int n = 1;; ++n) {
    const std::string name = "untitled" + std::to_string(n) + ".json";
    if (!fs::is_regular_file(name, ec)) return name;
  }
}

void View::file_open() {
  const std::string chosen = _dialogs.file_open(_root);
  if (chosen.empty()) return;
  const std::string path = _relative_path(chosen);
  if (!path.ends_with(".json")) {
    show_warning("must be a json file: \"" + path + "\"");
    return;
  }
  _load_path(path);
}

// From a torn-off copy of the Recent submenu an entry may be chosen while a document is
// current: that document is left as Close leaves it (a missing file leaves it alone), so
// the screens show the loaded document only, as after Close and Open.
void View::file_recent(const std::string& path) {
  if (_model.curr_file) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
      show_warning("path not found: " + path);
      return;
    }
    if (!_may_leave_document(Leaving::close)) return;
    _close_document();
  }
  _load_path(path);
}

void View::_load_path(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    show_warning("path not found: " + path);
    return;
  }
  const LoadResult loaded = _model.load_data(path);
  if (!loaded) {
    show_warning("failed to load json: " + path + "\n" + loaded.reason);
    return;
  }
  _update_recent(path);
  _model.check_and_fix();
  _request_state(FileState::kOpen);
  _main_frame->set_file();
  const int carried = _model.comps.carried_over();
  if (carried > 0) show_warning(carried_over_message(carried));
  _give_keyboard_to_main();
}

void View::_update_recent(const std::string& path) {
  auto& recent = _status.recent_files;
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
  recent.insert(recent.begin(), path);
  if (recent.size() > max_recent_files) recent.resize(max_recent_files);
  _status.save();
  _rebuild_recent_menu();
}

// A written document has its mark cleared, so its state reads open; the menus keep Save
// offered. After a failure (or for an untitled name) the mark stays, and so does modified.
void View::file_save() {
  if (!_model.curr_file) return;
  if (_is_untitled()) {
    _dialogs.file_save_untitled(_root);
    return;
  }
  if (_save_document()) _request_state(FileState::kOpen);
}

// The new name becomes the document's (and enters the recent list) only when the document
// was written there; a failed save leaves name, list and mark as they were. An untitled
// name becomes the document's and enters the list without anything being written (the
// person is told it cannot be saved under it). Offered only while a document is open.
void View::file_saveas() {
  if (!_model.curr_file) return;
  const std::string chosen = _dialogs.file_saveas(_root);
  if (chosen.empty()) return;
  const std::string path = _relative_path(chosen);
  if (is_untitled_name(path)) {
    _model.rename(path);
    _update_recent(path);
    _dialogs.file_save_untitled(_root);
    return;
  }
  const std::string previous = *_model.curr_file;
  _model.rename(path);
  if (!_save_document()) {
    _model.rename(previous);
    return;
  }
  _update_recent(path);
}

void View::file_close() {
  if (!_may_leave_document(Leaving::close)) return;
  _close_document();
}

void View::file_exit() {
  _store_window_position();
  if (!_may_leave_document(Leaving::exit)) return;
  _root.destroy();
}

void View::show_criteria_frame() {
  _take_down_compare();
  _leave_main_frame();
  if (!_criteria_frame) {
    _criteria_frame = std::make_unique<FrameCriteria>(_model, *this);
    _criteria_frame->init(_root);
  }
  _criteria_frame->show();
}

void View::show_best_frame() {
  _take_down_compare();
  _leave_main_frame();
  if (!_best_frame) _best_frame = std::make_unique<FrameBest>(_root, _model, *this);
  _best_frame->show();
}

void View::rank_all(const std::vector<std::string>& critids) {
  if (critids.empty()) return;
  _ranking_next.assign(critids.begin() + 1, critids.end());
  show_compare_frame(critids.front());
}

void View::show_compare_frame(const std::string& critid) {
  _leave_main_frame();
  _compared_critid = critid;
  if (!_compare_frame) {
    _compare_frame = std::make_unique<FrameCompare>(_root, _model, *this);
    _compare_frame->init(critid);
  }
  _compare_frame->show(critid);
}

// ---- helpers of the lifecycle -----------------------------------------------------------

// The one place that decides whether the current document may be left (Close, Exit, New,
// a Recent entry over an open document). It asks as the action requires and saves when
// the person says so; a save that fails has shown its error and keeps the document.
bool View::_may_leave_document(Leaving how) {
  const Model& model = _model;
  if (!model.curr_file) return true;
  const bool closing = how == Leaving::close;
  if (_is_untitled()) {
    // Close always asks about an untitled document; Exit only when it has changes.
    if (!closing && !model.needs_save()) return true;
    return closing ? _dialogs.file_close_untitled(_root) : _dialogs.file_exit_untitled(_root);
  }
  if (!model.needs_save()) return true;
  const auto answer =
      closing ? _dialogs.file_close_notsaved(_root) : _dialogs.file_exit_notsaved(_root);
  if (answer == DlgboxWrapper::LeaveAnswer::cancel) return false;
  return answer == DlgboxWrapper::LeaveAnswer::discard || _save_document();
}

void View::_close_document() {
  _take_down_compare();
  _focus_before_leaving.clear();
  _model.clear();
  _main_frame->set_file();
  _main_frame->clear_results();
  if (_criteria_frame) _criteria_frame->clear_frame();
  _main_frame->show();
  _request_state(FileState::kClosed);
}

// The compare screen goes without Done (Close, New, Criteria...): the way back is then
// no longer to its heading.
void View::_take_down_compare() {
  _ranking_next.clear();
  if (_compare_frame) _compare_frame->hide();
  _compared_critid.reset();
  if (_best_frame) _best_frame->hide();
}

bool View::_save_document() {
  std::string path;
  if (_cfg.dev_mode) {
    svc_core::log->dbg(std::string("view: dev_mode: saving file ") + dev_mode_file);
    path = dev_mode_file;
  } else if (_model.curr_file) {
    path = *_model.curr_file;
  } else {
    return true;  // no document, nothing to write
  }
  const SaveResult result = _model.save_data(path);
  if (!result) _dialogs.file_save_failed(_root, result.path, result.reason);
  return result.ok();
}

bool View::_is_untitled() const { return _model.curr_file && is_untitled_name(*_model.curr_file); }

// Relative to the working directory, as the program names documents; a path on another
// root (nothing in common) stays absolute.
std::string View::_relative_path(const std::string& path) {
  const fs::path absolute = fs::absolute(path).lexically_normal();
  const fs::path relative = absolute.lexically_relative(fs::current_path());
  return relative.empty() ? absolute.string() : relative.string();
}

// ---- state machine ----------------------------------------------------------------------

// Read from the model: no path, no document; the mark, unsaved changes.
std::string View::state() const {
  if (!_model.curr_file) return "closed";
  return _model.needs_save() ? "modified" : "open";
}

// A request for the menus already shown does nothing. A request for open after modified
// keeps the modified menus: a saved document keeps Save offered until it is closed. Only
// the menus and the warning line change here; the document's path and mark are the
// model's.
void View::_request_state(FileState new_state) {
  if (_menus == new_state) return;
  if (new_state == FileState::kModified) {
    _set_menu_states(true, false, true, true);
  } else if (new_state == FileState::kOpen) {
    if (_menus == FileState::kModified) return;
    _set_menu_states(true, false, false, true);
    clear_warning();
  } else {
    _set_menu_states(false, true, false, false);
    clear_needs_save();
    clear_warning();
  }
  _menus = new_state;
}

void View::_set_menu_states(bool criteria, bool new_recent_open, bool save, bool saveas_close) {
  _set_entry(_other_menu, "Criteria...", tk_state(criteria));
  _set_entry(_file_menu, "New", tk_state(new_recent_open));
  _set_entry(_file_menu, "Recent...", tk_state(new_recent_open));
  _set_entry(_file_menu, "Open...", tk_state(new_recent_open));
  _set_entry(_file_menu, "Save", tk_state(save));
  _set_entry(_file_menu, "Save As...", tk_state(saveas_close));
  _set_entry(_file_menu, "Close", tk_state(saveas_close));
}

// Entries are found by label through Tk's pattern index, first match from the top: so
// "Recent..." is always the cascade, never the disabled plain entry below it.
void View::_set_entry(const tk::Widget& menu, const std::string& label, const std::string& state) {
  menu.call({"entryconfigure", label, "-state", state});
}

}  // namespace ordinex
