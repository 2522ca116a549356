// The automation agent embedded in the program: it keeps the root window, lets every
// screen attach a name to its widgets, reports the whole widget tree (the screen report)
// and carries out the five widget actions a test driver sends.
//
// One agent per process, created in every mode so that screens can always name their
// widgets; init (verification mode only) starts the command server. Everything except
// run_callback runs on the GUI thread. The agent registers itself and its command server
// in the package registry svc for its lifetime.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gantrel/common/cfg.h"
#include "socket_tersel/server_connection.h"
#include "socket_tersel/start_result.h"
#include "tk_layer.h"

namespace vorlec {
class VorlecLogger;
}

namespace gantrel {

class GantrelServer;

class GantrelTk {
 public:
  using Json = nlohmann::ordered_json;

  // Empty fields; registers itself as svc::gantrel and creates the command server as
  // svc::server. Nothing listens and no Tk call is made yet.
  GantrelTk();
  // Stops the command server and leaves the registry if it still points here.
  ~GantrelTk();
  GantrelTk(const GantrelTk&) = delete;
  GantrelTk& operator=(const GantrelTk&) = delete;

  // Fresh package settings as svc::cfg; the given logger (else a logger that writes
  // nothing) as svc::logger; each given setting replaces the default; starts the command
  // server. Then forgets the window and menu bar and sets the handle counter back to 0
  // (handles already given stay valid). Comes before set_window. Returns whether the command
  // server listens, with the reason when it does not.
  tersel::StartResult init(std::optional<std::string> ip_address = std::nullopt,
                           std::optional<int> ip_port = std::nullopt,
                           vorlec::VorlecLogger* logger = nullptr,
                           std::optional<bool> verbose = std::nullopt,
                           AppCallback callback = nullptr);

  // The root window: where reports start and on whose event loop commands run.
  void set_window(const tk::Widget& window);
  // The menu bar widget; recorded for reference only.
  void set_menu(const tk::Widget& menu);
  // Attaches name to widget, replacing an earlier one. The name is forgotten when the
  // widget is destroyed, so a later widget with the same path starts unnamed.
  void set_name(const tk::Widget& widget, const std::string& name);

  const tk::Widget& window() const { return _window; }
  const tk::Widget& menu() const { return _menu; }
  // The name attached to the widget at path, or "<unknown>".
  const std::string& name_of(const std::string& path) const;
  // The name the report gives the widget at path: its attached name; for a widget of Tk's
  // own dialog boxes (paths beginning ".__tk") without one, its Tk name ("ok",
  // "__tk__messagebox"); else "<unknown>".
  std::string reported_name(const std::string& path) const;
  // The report's names from the window down to the widget at path (a driver's name path).
  Json name_path_of(const std::string& path) const;

  // Called on the line server's thread: hands the command to the command server's
  // tk_callback on the GUI thread through a 1 ms timer. Only when no Tk interpreter
  // exists at all is tk_callback run at once on the calling thread. The link to the
  // command's connection travels with it, so that its answer goes back there.
  void run_callback(const Json& cmd, bool invalid, const tersel::ClientLink& from = {});

  // The screen report of the window, or nothing when no window is recorded. Pending
  // layout work is done first, so the report never shows a screen half laid out. A widget
  // that is not mapped occupies no pixels: its rectangle is reported empty (x2 = x1,
  // y2 = y1), so that a test driver can tell what is in view.
  std::optional<Json> get_screen();

  // Screens that give widgets only to the rows in view register a revealer: given an
  // automation name, it brings the widget of that name into view and returns true, or
  // returns false when the name is none of its own. Revealers whose owner widget is gone
  // are dropped.
  using Revealer = std::function<bool(const std::string& name)>;
  void add_revealer(const tk::Widget& owner, Revealer revealer);
  void remove_revealer(const tk::Widget& owner);
  // Widgets that draw named parts themselves (texts drawn on a canvas) register a parts
  // reporter: it returns an array of report nodes for those parts ({"class", "name",
  // "value", "coordinates", "children"}, as for widgets), which the screen report lists
  // among the widget's children. A widget has one reporter at most, removed by its owner before the
  // widget goes.
  using PartsReporter = std::function<Json()>;
  void add_parts_reporter(const tk::Widget& owner, PartsReporter reporter);
  void remove_parts_reporter(const tk::Widget& owner);
  // The "see" command, {"cmd": "see", "path": [names from the root]}: asks the revealers
  // for the last name of the path and answers {"rsp", "value": "ack", "shown": true} when
  // one brought it into view, "shown": false when none knows it.
  std::optional<Json> see(const Json& cmd);
  // The "wheel" command, {"cmd": "wheel", "x", "y", "button": 4 or 5}: one notch of the
  // mouse wheel over the widget at the point, as X11 delivers it (Button-4 up, Button-5
  // down); with "delta" instead of "button", a <MouseWheel> event of that delta.
  std::optional<Json> wheel(const Json& cmd);
  // The "key" command, {"cmd": "key", "keysym": "Left", "modifiers": ["Control", ...]}:
  // one key press of the named X keysym (letters, digits and '_' only; "nak" when it names
  // no keysym), with the optional modifiers Control, Shift and Alt held, sent to the widget
  // that has the focus in any of the program's windows (else the one that last had it in
  // the main window, or the window itself) after giving it the focus.
  std::optional<Json> key(const Json& cmd);

  // The five actions. Each carries out one command object and returns the answer
  // {"rsp": name, "value": "ack"}, with "widget": the name path of the widget at the point
  // (the one that received the events) for the actions at a point; when the action cannot be
  // carried out (no widget of the program at the point, a widget that lacks the operation, a bad
  // member, a character or keysym that names no key) it stops where it failed, writes one info line
  // naming the command and the reason, and answers {"rsp", "value": "nak", "reason"} at once. A
  // click gives its events the point relative to the widget as x and y and the screen point as root
  // x and y. set_text types any character (one that the keyboard map lacks through a spare keycode
  // mapped for the moment) and answers "nak", naming what the field holds, when the field does not
  // end up holding the text (a Tab moves the focus on).
  std::optional<Json> click_left(const Json& cmd);
  std::optional<Json> set_text(const Json& cmd);
  std::optional<Json> lbox_select(const Json& cmd);
  std::optional<Json> combobox_set(const Json& cmd);
  std::optional<Json> menu_invoke(const Json& cmd);
  // The actions at a point also take "aim", the name path of the widget the driver means:
  // when another widget or window lies on top there, nothing is done and the answer is
  // "nak" with "the click at {x},{y} would land on {path}, which covers {aim}" ("typing",
  // "selection", "wheel" for the others). A widget outside a dialog box that holds the
  // input (a grab) is refused the same way ("..., but {dialog} ({title}) is open and takes
  // all input").

  // {"cmd": "window_close", "path": [names]}: closes that toplevel as the window manager's
  // close button does (its close handler runs; without one it is destroyed).
  // {"cmd": "window_raise", "path": [names]}: shows it (if iconified or withdrawn) and
  // raises it above the others, giving it the keyboard focus. Both answer with "widget", the
  // window's name path.
  std::optional<Json> window_close(const Json& cmd);
  std::optional<Json> window_raise(const Json& cmd);

  // Answers the command being carried out now with "nak" and `reason` while it goes on
  // (it raised a dialog box that waits for a person); its own answer is dropped later.
  // False when no command is being carried out.
  bool answer_early(const std::string& reason);

  // The "picture" command: writes a PNG of the window (menu bar included) to the file
  // named by the text member "path" and answers {"rsp": "picture", "value": "ack",
  // "path", "width", "height"}; when no picture can be written, "nak" with the reason.
  Json picture(const Json& cmd);

  // The "screen_size" command: {"rsp": "screen_size", "value": "ack", "width", "height"},
  // the size in pixels of the screen that shows the window; "nak" without a window.
  Json screen_size() const;

  // The number of menu entry handles given out so far (the next handle).
  int64_t menu_hash_key() const { return _menu_hash_key; }

 private:
  struct MenuEntryRef {
    std::string menu;  // path of the Menu widget
    int index = 0;
  };

  Json _report_window(const tk::Widget& window);
  Json _report_child(const std::string& path);
  void _report_menu(const std::string& path, int last, Json& node);
  static void _add_value_and_state(const std::string& path, const std::string& cls, Json& node);
  static Json _get_coordinates(const std::string& path);
  static Json _rectangle(int x, int y, int width, int height, bool mapped);
  Json _report_children(const std::string& path);

  std::string _widget_at(const Json& cmd, const char* what);
  std::string _path_named(const Json& names) const;
  std::string _toplevel_named(const Json& cmd);
  void _do_window_close(const Json& cmd);
  void _do_window_raise(const Json& cmd);
  std::optional<Json> _landed;  // name path of the widget the current action works on
  void _type_char(const std::string& path, const std::string& ch);
  std::optional<Json> _run_action(const Json& cmd, const char* name,
                                  void (GantrelTk::*action)(const Json&));
  void _do_click_left(const Json& cmd);
  void _do_set_text(const Json& cmd);
  void _do_lbox_select(const Json& cmd);
  void _do_combobox_set(const Json& cmd);
  void _do_menu_invoke(const Json& cmd);
  void _do_see(const Json& cmd);
  void _do_wheel(const Json& cmd);
  void _do_key(const Json& cmd);
  bool _last_see_shown = false;

  void _log(const std::string& text) const;

  tk::Widget _window;
  tk::Widget _menu;
  std::unordered_map<int64_t, MenuEntryRef> _menu_hash;
  int64_t _menu_hash_key = 0;

  // Widget names by path. Shared with the Tcl command that forgets a name when its
  // widget is destroyed, which may outlive the agent.
  std::shared_ptr<std::unordered_map<std::string, std::string>> _names;
  std::string _forget_command;

  std::vector<std::pair<std::string, Revealer>> _revealers;         // by owner path
  std::unordered_map<std::string, PartsReporter> _parts_reporters;  // by owner path

  std::unique_ptr<Cfg> _cfg;
  // Owned here, reached through the registry; shared_ptr so that the header needs only
  // the class's declaration.
  std::shared_ptr<GantrelServer> _server;
};

}  // namespace gantrel
