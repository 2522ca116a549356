// The test driver's entry to a program running in verification mode. It connects through
// its Client, fetches the screen report and keeps the last one as its content, finds
// widgets in it by paths of names and menu entries by paths of labels, and drives widgets
// by name path, by report node or by screen point. Driving operations never throw: they
// return an AckNak whose reason says what went wrong. The content changes with get_screen;
// the operations by name path and menu_click fetch it again by themselves when a command
// was sent after it, and wait until a person could act on their widget. One thread drives
// one harness.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ack_nak.h"
#include "client.h"
#include "menu_paths.h"
#include "node_result.h"
#include "report_search.h"
#include "wait_condition.h"

namespace vorlec {
class VorlecLogger;
}

namespace gantrel {

class Cfg;

// A name path found by a name alone, or the failure that says why there is none.
struct PathLookup {
  std::optional<NamePath> path;
  AckNak failure;
  explicit operator bool() const { return path.has_value(); }
};

// The result of picture(): the operation's result and, on success, the picture's size.
struct PictureResult : AckNak {
  int width = 0;
  int height = 0;
};

class GantrelHarness {
 public:
  GantrelHarness();
  ~GantrelHarness();
  GantrelHarness(const GantrelHarness&) = delete;
  GantrelHarness& operator=(const GantrelHarness&) = delete;

  // Fresh settings (registered as svc::cfg), the given logger or a silent one (registered
  // as svc::logger), and a client. Nothing is connected. The logger, when given, must
  // outlive the harness.
  void init(vorlec::VorlecLogger* logger = nullptr);
  // Disconnects ("disconnect") and drops the client; the program goes on serving.
  void term();
  static std::string version();

  // Starts the client. False when already connected or not initialised; true means a
  // connection was tried: check is_connected().
  bool connect();
  bool is_connected();

  // Sends a command object (for instance the application's own commands) and returns the
  // program's answer object, or a failure object when none came.
  Json send_recv(const Json& cmd);
  void send(const Json& cmd);

  // Fetches the screen report and keeps it as the content; returns the content (an array
  // holding the report), or, when the answer is not a screen report, drops the content
  // and the menu paths and returns the failure.
  NodeResult get_screen();
  const std::optional<Json>& content() const { return _content; }
  const MenuPaths& menu_paths() const { return _menu_paths; }

  bool exists(const NamePath& search_path) const;
  NodeResult search(const NamePath& search_path) const;
  // search for driving a widget: when the content lacks the path, or the widget found is
  // not in view (its centre outside its own rectangle or an ancestor's), the program is
  // first asked to bring it into view ({"cmd": "see", "path": search_path}); when it says
  // it did ("shown": true), the screen is fetched again before the search. Screens that
  // give widgets only to the rows in view (the compare screen, long tables) need this.
  // The operations by name path find their widget with it.
  NodeResult find(const NamePath& search_path);

  AckNak menu_click(const NamePath& menu_path);
  // Every menu path of the content in the order found; none (and a log line) without one.
  std::optional<std::vector<NamePath>> menu_report();
  NodeResult menu_item(const NamePath& menu_path) const;

  AckNak click_left_at(const Json& x, const Json& y);
  AckNak click_left_on(const Json& item);
  AckNak click_left(const NamePath& click_path);

  AckNak set_text_at(const Json& x, const Json& y, const std::optional<std::string>& msg);
  AckNak set_text_on(const Json& item, const std::optional<std::string>& msg);
  AckNak set_text(const NamePath& set_path, const std::optional<std::string>& msg);

  // One key press of the X keysym (e.g. "Left", "space", "1", "z") with the modifiers
  // ("Control", "Shift", "Alt") held, sent to the program's focus widget.
  AckNak key(const std::string& keysym, const std::vector<std::string>& modifiers = {});

  // `opt_ids`: a single index or an array of indexes.
  AckNak lbox_select_at(const Json& x, const Json& y, const Json& opt_ids);
  AckNak lbox_select_on(const Json& item, const Json& opt_ids);
  AckNak lbox_select(const NamePath& set_path, const Json& opt_ids);

  AckNak combobox_set_at(const Json& x, const Json& y, const std::optional<std::string>& opt_id);
  AckNak combobox_set_on(const Json& item, const std::optional<std::string>& opt_id);
  AckNak combobox_set(const NamePath& set_path, const std::optional<std::string>& opt_id);

  // Waits until the widget at `path` meets `condition` (exists, value or state holds a
  // text), fetching the screen report again with a short back-off; returns its node, or
  // on time-out a failure whose reason names the path, the condition and the last value
  // seen. The content is the last report fetched.
  NodeResult wait_for(const NamePath& path, const WaitCondition& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // Has the program write a PNG picture of its window to `file_path` (a path on the
  // program's machine, relative to its working directory unless absolute); the result
  // carries the size written.
  PictureResult picture(const std::string& file_path);

  // ---- acting on what a person can see ----
  // How long an operation by name path (or a menu path) waits for its widget to be seen
  // and enabled before it fails; 5 s unless set. Zero checks once.
  void set_action_timeout(std::chrono::milliseconds timeout) { _action_timeout = timeout; }
  std::chrono::milliseconds action_timeout() const { return _action_timeout; }
  // True when a command other than get_screen was sent after the content was fetched.
  bool content_is_stale() const;
  // The widget at `path` once a person can act on it: fetches a fresh report when the
  // content is stale, then waits up to the action time-out (fetching again) until the
  // widget exists, is mapped, lies within its own and its ancestors' rectangles and the
  // screen, and is not disabled. The failure, under `tag`, names the path and why.
  NodeResult actionable(const NamePath& path, const std::string& tag);
  // The path of the one widget named `name` under `under` (the whole report when empty),
  // from a fresh report when the content is stale. Like an action it waits (the action
  // time-out unless `timeout` is given) for a widget of that name to appear. No widget of
  // that name by then, or more than one (the failure lists their paths, at once), is a
  // failure under the tag "path_of".
  PathLookup path_of(const std::string& name, const NamePath& under = {},
                     std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  // The "value" of the widget at `path` in a fresh report (the node is the value: a text,
  // or a list for a list box), waiting up to the action time-out for the widget to appear.
  // Tag "value_of".
  NodeResult value_of(const NamePath& path);

  // ---- windows ----
  // Closes the toplevel at `path` (["root", "chart"], or a dialog box such as
  // ["root", "__tk__messagebox"]) as the window manager's close button does: its close
  // handler runs (a dialog box answers Cancel or No; the root window asks as File, Exit
  // does). Waits up to the action time-out for the window to appear. Tag "window_close".
  AckNak window_close(const NamePath& path);
  // Shows the toplevel at `path` above the program's other windows. Tag "window_raise".
  AckNak window_raise(const NamePath& path);
  // The screen's size, asked of the program once per connection; none when it cannot tell.
  std::optional<ScreenSize> screen_size();

  // ---- helpers a test writer expects ----
  // Queues the answer the next dialog box is to take ("ok", "cancel", "yes", "no", or a
  // path for the file dialogs, "" cancelling them); `clear` drops earlier answers first.
  AckNak queue_dialog(const Json& dlgbox_btn, bool clear = false);
  // The dialog boxes raised since the last call, oldest first, each {"dlgbox_type",
  // "dlgbox_btn"}; the node is that array.
  NodeResult dialogs_taken();
  // How long the program shows its notice after a dialog box took a queued answer
  // (1 s unless set; 0 for tests that do not watch the notice).
  AckNak set_dialog_pause(double seconds);
  // Sends the plain line "shutdown" (the program stops serving drivers) and drops the
  // client; the program itself goes on running until it is closed or stopped.
  void shutdown();

  // The settings `connect` reads; a test may change address and port after init.
  std::unique_ptr<Cfg> cfg;
  // The harness's log (svc::logger); none until init.
  vorlec::VorlecLogger* logger = nullptr;

 private:
  void _log(const std::string& text) const;
  AckNak _no_client(const std::string& tag) const;
  void _drop_content();
  void _refresh_if_stale();
  std::optional<std::string> _menu_not_found(const NamePath& menu_path) const;
  NodeResult _wait_exists(const NamePath& path, const std::string& tag);
  AckNak _window_command(const std::string& name, const NamePath& path);

  // Loggers are never deleted (their exit hooks run at process end); the silent one made
  // by init is made once per harness.
  vorlec::VorlecLogger* _own_logger = nullptr;
  std::unique_ptr<Client> _client;
  std::optional<Json> _content;
  MenuPaths _menu_paths;
  // Commands the client had sent (besides get_screen) when the content was fetched.
  std::uint64_t _content_mark = 0;
  std::chrono::milliseconds _action_timeout = std::chrono::seconds(5);
  std::optional<std::optional<ScreenSize>> _screen_size;  // asked once per connection
};

}  // namespace gantrel
