/*
 * Drives a program through its widgets, working from a kept copy of its screen report. init must
 * come first, since it makes the settings and the client that connect uses. get_screen stores the
 * report, the menu paths read from it and the client's action count; when the count has moved on,
 * the content is stale. Operations that wait for a widget or menu entry renew a stale report,
 * look, then sleep and fetch again until it is usable or a deadline passes. Commands go out
 * through the client, and failures come back as results with a reason.
 */
#include "gantrel_harness.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "gantrel/common/cfg.h"
#include "gantrel/common/constants_version.h"
#include "gantrel/common/svc.h"
#include "report_search.h"
#include "response.h"
#include "vorlec_logger/logger.h"
#include "widget_click.h"
#include "widget_combobox.h"
#include "widget_listbox.h"
#include "widget_text.h"
#include "widget_wait.h"

namespace gantrel {

namespace {

// A screen report: the program's report object, not a refusal or another answer.
bool is_screen_report(const Json& answer) {
  // A refusal carries a reason and an ordinary answer lacks name or class, so neither can replace
  // the content as if it were a report.
  return answer.is_object() && !answer.contains("reason") && answer.contains("name") &&
         answer.contains("class");
}

}  // namespace

GantrelHarness::GantrelHarness() = default;

GantrelHarness::~GantrelHarness() {
  // The registry is shared by the process. An entry is cleared only while it still points at this
  // harness's object, so a harness that registered itself later keeps its own.
  if (svc::cfg == cfg.get()) svc::cfg = nullptr;
  if (svc::logger == logger) svc::logger = nullptr;
}

void GantrelHarness::init(vorlec::VorlecLogger* given_logger) {
  cfg = std::make_unique<Cfg>();
  svc::cfg = cfg.get();
  if (given_logger == nullptr) {
    // A second init without a logger takes the silent one made before instead of making another.
    if (_own_logger == nullptr)
      _own_logger = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "null");
    given_logger = _own_logger;
  }
  logger = given_logger;
  svc::logger = logger;
  cfg->init();
  _client = std::make_unique<Client>();
}

// The content stays after the client is gone, so search and menu_item still work on the last
// report. The screen size is forgotten, because the next connection may reach a program on another
// screen.
void GantrelHarness::term() {
  if (!_client) return;
  _client->term();
  _client.reset();
  _screen_size.reset();
}

void GantrelHarness::shutdown() {
  if (!_client) return;
  _client->shutdown();
  _client.reset();
  _screen_size.reset();
}

std::string GantrelHarness::version() { return ConstantsVersion::version; }

void GantrelHarness::_log(const std::string& text) const {
  if (logger != nullptr)
    logger->info(text);
  else
    std::cerr << text << std::endl;  // no log before init: the line must not be lost
}

bool GantrelHarness::connect() {
  if (!_client) {
    _log("connect(): not initialised");
    return false;
  }
  // This costs a ping and its answer, so a connection that is open but no longer answers does not
  // count as connected and is tried again.
  if (is_connected()) {
    _log("connect(): already connected, ignoring");
    return false;
  }
  _client->init();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return true;
}

bool GantrelHarness::is_connected() { return _client && _client->is_connected(); }

Json GantrelHarness::send_recv(const Json& cmd) {
  if (!_client) {
    // The failure carries the command's own name, as an answer from the client would, so a test
    // can treat both alike.
    Json name = cmd.is_object() && cmd.contains("cmd") ? cmd["cmd"] : Json("");
    return {{"rsp", name}, {"value", "nak"}, {"reason", "client is None"}};
  }
  return _client->send_recv(cmd);
}

void GantrelHarness::send(const Json& cmd) {
  if (_client) _client->send(cmd);
}

// Content and menu paths come from the same report and are dropped together; otherwise menu_click
// could find entries of a report that search no longer has.
void GantrelHarness::_drop_content() {
  _content.reset();
  _menu_paths = MenuPaths();
}

NodeResult GantrelHarness::get_screen() {
  if (!_client) return NodeResult::failure(_no_client("get_screen"));
  Json answer = _client->get_screen();
  Response response("get_screen");
  if (!is_screen_report(answer)) {
    _drop_content();
    // A failure sent by the program keeps its own reason. Only an answer that is not recognised as
    // a failure is replaced by one made here.
    if (!response.check_for_failure(answer))
      answer = {
          {"rsp", "get_screen"}, {"value", "nak"}, {"reason", "response is not a screen report"}};
    return NodeResult::failure(response.check_response(std::move(answer)));
  }
  // The menu paths must be read before the next line moves the report out of answer.
  _menu_paths = MenuPaths::from_report(answer);
  _content = Json::array({std::move(answer)});
  // Fetching a report does not raise the client's count, so the content stays fresh until another
  // command goes out. With a mark of 3, one click makes the count 4 and the content stale.
  _content_mark = _client->actions_sent();
  return NodeResult::found(*_content);
}

bool GantrelHarness::exists(const NamePath& search_path) const {
  return _content && !search_path.empty() && search_content(*_content, search_path) != nullptr;
}

NodeResult GantrelHarness::search(const NamePath& search_path) const {
  Response response("search");
  // Missing content is passed as a null value. The checks run in order and stop at the first that
  // fails, so the reason names the missing content before an empty path.
  if (response.check_is_none(_content ? *_content : Json(), "content") ||
      response.check_is_set(Json(search_path), "search path"))
    return NodeResult::failure(response.ack_nak());
  const Json* found = search_content(*_content, search_path);
  if (response.check_is_not_found(found, "search path"))
    return NodeResult::failure(response.ack_nak());
  return NodeResult::found(*found);
}

// Searches the content first and asks the program for help only when the widget is missing or its
// centre is out of view. If the program does not confirm that it showed the widget, the first
// result is returned as it is, so a widget found may still be out of view; actionable judges that
// itself.
NodeResult GantrelHarness::find(const NamePath& search_path) {
  NodeResult found = search(search_path);
  // Without content, path or client there is nothing to ask the program, and search has already
  // put the reason into its result.
  if (!_content || search_path.empty() || !_client) return found;
  if (found && centre_in_view(*_content, search_path)) return found;
  // The client counts "see" as a command that may change the window, so unless a report is fetched
  // below, the content is stale from here on.
  Json answer = _client->send_recv(Json{{"cmd", "see"}, {"path", search_path}});
  auto shown = answer.is_object() ? answer.find("shown") : answer.end();
  if (!answer.is_object() || shown == answer.end() || *shown != true) return found;
  // The program has moved its widgets, so the first result describes old positions and the path is
  // searched again in the new report.
  get_screen();
  return search(search_path);
}

// Menu entries are looked up in a fresh report when the content is stale, and a disabled
// entry is waited for (up to the action time-out) rather than invoked to no effect.
AckNak GantrelHarness::menu_click(const NamePath& menu_path) {
  Response response("menu_click");
  if (response.check_is_set(Json(menu_path), "menu path")) return response.ack_nak();
  _refresh_if_stale();
  const auto deadline = std::chrono::steady_clock::now() + _action_timeout;
  // The pauses run 10, 20, 40, 80, 160 and then 250 ms: a quick change is seen soon, and a long
  // wait does not flood the program with requests.
  for (auto pause = std::chrono::milliseconds(10);;
       pause = std::min(pause * 2, std::chrono::milliseconds(250))) {
    // Looked up anew in each round, because get_screen replaces the menu paths and a pointer from
    // the round before would no longer hold.
    const Json* entry = _menu_paths.find(menu_path);
    // A path that is not found fails at once; only a disabled entry is waited for.
    if (entry == nullptr) {
      AckNak out{"menu_click", "nak", "menu path is not found"};
      if (auto why = _menu_not_found(menu_path)) *out.reason += ": " + *why;
      return out;
    }
    if (!_client) return _no_client("menu_click");
    // An entry that reports no state counts as enabled.
    if (entry->value("state", "") != "disabled") {
      Json wgt_hash = entry->contains("wgt_hash") ? (*entry)["wgt_hash"] : Json();
      return response.check_response(_client->menu_click(menu_path, wgt_hash));
    }
    // The time is checked after the entry, so a time-out of zero still looks once, and the message
    // then leaves out the waiting time.
    if (std::chrono::steady_clock::now() >= deadline)
      return AckNak{"menu_click", "nak",
                    "menu entry " + joined(menu_path) + " is disabled" +
                        (_action_timeout.count() > 0
                             ? " (waited " + std::to_string(_action_timeout.count()) + " ms)"
                             : std::string())};
    std::this_thread::sleep_for(pause);
    get_screen();
  }
}

// Why a menu path finds nothing: no report yet, a path that ends at a menu rather than an
// entry, or the entries at the level where it fails.
std::optional<std::string> GantrelHarness::_menu_not_found(const NamePath& menu_path) const {
  if (!_content) return "no screen report has been fetched yet";
  const std::vector<NamePath> paths = _menu_paths.paths();
  // The labels at place `level` of the stored paths that start with the first `level`
  // labels of menu_path.
  auto labels_at = [&](std::size_t level) {
    // With the paths File, Open and File, Exit and a menu_path of File, Quit, level 0 gives File
    // and level 1 gives Open and Exit. The size test comes first so that path[level] exists, and a
    // label shared by several paths is listed once. Level must not exceed the length of menu_path.
    std::vector<std::string> labels;
    for (const NamePath& path : paths) {
      if (path.size() <= level ||
          !std::equal(menu_path.begin(), menu_path.begin() + level, path.begin()))
        continue;
      if (std::find(labels.begin(), labels.end(), path[level]) == labels.end())
        labels.push_back(path[level]);
    }
    return labels;
  };
  auto listed = [](const std::vector<std::string>& labels) {
    std::string text;
    for (const std::string& label : labels) text += (text.empty() ? "" : ", ") + label;
    return text;
  };
  // Labels one place beyond the whole path mean that stored paths go on from it, so it names a
  // menu and not an entry.
  if (auto inside = labels_at(menu_path.size()); !inside.empty())
    return joined(menu_path) + " opens a menu; entries in it: " + listed(inside);
  // Goes from the last label back to the first and stops at the deepest level that has entries.
  // For File, Quit that is level 1, and the reason lists Open and Exit. The test lowers level
  // after comparing it, so the unsigned counter ends cleanly after level 0.
  for (std::size_t level = menu_path.size(); level-- > 0;) {
    const std::vector<std::string> labels = labels_at(level);
    if (labels.empty()) continue;
    NamePath prefix(menu_path.begin(), menu_path.begin() + static_cast<long>(level));
    return "no entry " + Json(menu_path[level]).dump() +
           (level ? " in " + joined(prefix) : std::string(" in the menu bar")) +
           "; entries there: " + listed(labels);
  }
  // At level 0 every stored path matches, so getting here means that there are no paths at all.
  return "the report has no menus";
}

// No value means that no report is held; an empty list means that the report held has no menus.
std::optional<std::vector<NamePath>> GantrelHarness::menu_report() {
  if (!_content) {
    _log("menu_report: content is empty");
    return std::nullopt;
  }
  return _menu_paths.paths();
}

// Reads the kept content only: unlike menu_click it neither renews a stale report nor waits.
NodeResult GantrelHarness::menu_item(const NamePath& menu_path) const {
  Response response("menu_item");
  if (response.check_is_none(_content ? *_content : Json(), "content") ||
      response.check_is_set(Json(menu_path), "menu path"))
    return NodeResult::failure(response.ack_nak());
  const Json* entry = _menu_paths.find(menu_path);
  if (response.check_is_not_found(entry, "menu path"))
    return NodeResult::failure(response.ack_nak());
  return NodeResult::found(*entry);
}

AckNak GantrelHarness::_no_client(const std::string& tag) const {
  return AckNak{tag, "nak", "client is None"};
}

// The widget operations share one pattern: a helper is made for the one call, with references to
// this harness and its client. The client test must come first, because the helper is given the
// client itself and not a pointer that could be null.
AckNak GantrelHarness::click_left_at(const Json& x, const Json& y) {
  if (!_client) return _no_client("click_left_at");
  return WidgetClick(*this, *_client).click_left_at(x, y);
}

AckNak GantrelHarness::click_left_on(const Json& item) {
  if (!_client) return _no_client("click_left_on");
  return WidgetClick(*this, *_client).click_left_on(item);
}

AckNak GantrelHarness::click_left(const NamePath& click_path) {
  if (!_client) return _no_client("click_left");
  return WidgetClick(*this, *_client).click_left(click_path);
}

AckNak GantrelHarness::set_text_at(const Json& x, const Json& y,
                                   const std::optional<std::string>& msg) {
  if (!_client) return _no_client("set_text_at");
  return WidgetText(*this, *_client).set_text_at(x, y, msg);
}

AckNak GantrelHarness::set_text_on(const Json& item, const std::optional<std::string>& msg) {
  if (!_client) return _no_client("set_text_on");
  return WidgetText(*this, *_client).set_text_on(item, msg);
}

AckNak GantrelHarness::set_text(const NamePath& set_path, const std::optional<std::string>& msg) {
  if (!_client) return _no_client("set_text");
  return WidgetText(*this, *_client).set_text(set_path, msg);
}

// No widget is looked up and nothing is waited for, so the caller must first see to it that the
// right widget has the focus. The key press counts as an action and makes the content stale.
AckNak GantrelHarness::key(const std::string& keysym, const std::vector<std::string>& modifiers) {
  if (!_client) return _no_client("key");
  Response response("key");
  return response.check_response(
      _client->send_recv(Json{{"cmd", "key"}, {"keysym", keysym}, {"modifiers", modifiers}}));
}

AckNak GantrelHarness::lbox_select_at(const Json& x, const Json& y, const Json& opt_ids) {
  if (!_client) return _no_client("lbox_select_at");
  return WidgetListbox(*this, *_client).lbox_select_at(x, y, opt_ids);
}

AckNak GantrelHarness::lbox_select_on(const Json& item, const Json& opt_ids) {
  if (!_client) return _no_client("lbox_select_on");
  return WidgetListbox(*this, *_client).lbox_select_on(item, opt_ids);
}

AckNak GantrelHarness::lbox_select(const NamePath& set_path, const Json& opt_ids) {
  if (!_client) return _no_client("lbox_select");
  return WidgetListbox(*this, *_client).lbox_select(set_path, opt_ids);
}

AckNak GantrelHarness::combobox_set_at(const Json& x, const Json& y,
                                       const std::optional<std::string>& opt_id) {
  if (!_client) return _no_client("combobox_set_at");
  return WidgetCombobox(*this, *_client).combobox_set_at(x, y, opt_id);
}

AckNak GantrelHarness::combobox_set_on(const Json& item, const std::optional<std::string>& opt_id) {
  if (!_client) return _no_client("combobox_set_on");
  return WidgetCombobox(*this, *_client).combobox_set_on(item, opt_id);
}

AckNak GantrelHarness::combobox_set(const NamePath& set_path,
                                    const std::optional<std::string>& opt_id) {
  if (!_client) return _no_client("combobox_set");
  return WidgetCombobox(*this, *_client).combobox_set(set_path, opt_id);
}

NodeResult GantrelHarness::wait_for(const NamePath& path, const WaitCondition& condition,
                                    std::chrono::milliseconds timeout) {
  if (!_client) return NodeResult::failure(_no_client("wait_for"));
  return WidgetWait(*this).wait_for(path, condition, timeout);
}

PictureResult GantrelHarness::picture(const std::string& file_path) {
  Response response("picture");
  PictureResult out;
  if (response.check_is_set(Json(file_path), "picture path")) {
    // Assigns only the base part of the result, so width and height keep their zeros on failure.
    static_cast<AckNak&>(out) = response.ack_nak();
    return out;
  }
  if (!_client) {
    static_cast<AckNak&>(out) = _no_client("picture");
    return out;
  }
  Json answer = _client->send_recv({{"cmd", "picture"}, {"path", file_path}});
  // The client hands back only objects, so value() can be used here. A missing size gives null,
  // which is no integer, and leaves the zero in place. Both sizes must be read before the answer
  // is moved into check_response.
  if (answer.value("width", Json()).is_number_integer()) out.width = answer["width"].get<int>();
  if (answer.value("height", Json()).is_number_integer()) out.height = answer["height"].get<int>();
  static_cast<AckNak&>(out) = response.check_response(std::move(answer));
  return out;
}

// ---- acting on what a person can see ------------------------------------------------------

bool GantrelHarness::content_is_stale() const {
  // Without a client, content that exists counts as current, since nothing could renew it.
  return !_content || (_client && _client->actions_sent() != _content_mark);
}

void GantrelHarness::_refresh_if_stale() {
  if (_client && content_is_stale()) get_screen();
}

std::optional<ScreenSize> GantrelHarness::screen_size() {
  if (!_client) return std::nullopt;
  // The outer optional says whether the program was asked, the inner one whether it could tell. An
  // answer without a size is kept too, so the question is not repeated until term or shutdown
  // clears it.
  if (!_screen_size) {
    Json answer = _client->send_recv({{"cmd", "screen_size"}});
    const Json width = answer.value("width", Json()), height = answer.value("height", Json());
    if (answer.value("value", "") == "ack" && width.is_number_integer() &&
        height.is_number_integer())
      _screen_size = ScreenSize{width.get<long long>(), height.get<long long>()};
    else
      _screen_size = std::optional<ScreenSize>();  // an older program: the screen is not judged
  }
  return *_screen_size;
}

// Each round finds the widget, tests whether it can be seen and used, and keeps the reason if not.
// The reason returned on time-out is therefore that of the last round, not of the first.
NodeResult GantrelHarness::actionable(const NamePath& path, const std::string& tag) {
  if (!_client) return NodeResult::failure(_no_client(tag));
  _refresh_if_stale();
  const auto deadline = std::chrono::steady_clock::now() + _action_timeout;
  auto pause = std::chrono::milliseconds(10);
  for (;;) {
    std::string why;
    if (!_content) {
      why = "no screen report could be fetched";
    } else {
      // find may have the program scroll the widget into view in each round, so a row that appears
      // late is still brought up.
      NodeResult found = find(path);
      if (found) {
        auto hidden = why_not_in_view(*_content, path, screen_size());
        // The disabled state is looked at only once the widget is in view, so a hidden and
        // disabled widget is reported as hidden.
        if (!hidden && found.node().value("state", "") == "disabled")
          hidden = joined(path) + " is disabled";
        if (!hidden) return found;
        why = *hidden;
      } else {
        why = "search path is not found: " + why_not_found(*_content, path);
      }
    }
    // Tested after the look, so a time-out of zero makes one full check.
    if (std::chrono::steady_clock::now() >= deadline) {
      if (_action_timeout.count() > 0)
        why += " (waited " + std::to_string(_action_timeout.count()) + " ms)";
      return NodeResult::failure(AckNak{tag, "nak", why});
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(250));
    // Fetched whether or not the content is stale, because the program can show or enable a widget
    // without a command being sent.
    get_screen();
  }
}

PathLookup GantrelHarness::path_of(const std::string& name, const NamePath& under,
                                   std::optional<std::chrono::milliseconds> timeout) {
  PathLookup out;
  auto fail = [&](std::string reason) {
    out.failure = AckNak{"path_of", "nak", std::move(reason)};
    return out;
  };
  // Widgets that were never given a name are all reported as "<unknown>", so that text cannot pick
  // out one of them.
  if (name.empty() || name == "<unknown>")
    return fail("a name is needed, not " + Json(name).dump());
  if (!_client) return fail("client is None");
  _refresh_if_stale();
  const auto wait = timeout.value_or(_action_timeout);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  const std::string where = under.empty() ? "" : " under " + joined(under);
  const std::string waited =
      wait.count() > 0 ? " (waited " + std::to_string(wait.count()) + " ms)" : std::string();
  std::vector<NamePath> found;
  // A name looked up before its screen is shown appears a moment later: wait for it.
  for (auto pause = std::chrono::milliseconds(10);;
       pause = std::min(pause * 2, std::chrono::milliseconds(250))) {
    std::string why;
    // A failed fetch leaves no content but does not end the wait; the next round fetches again
    // until the deadline.
    if (!_content) {
      why = "no screen report has been fetched yet";
    } else if (!under.empty() && search_content(*_content, under) == nullptr) {
      why = "search path is not found: " + why_not_found(*_content, under);
    } else {
      found = paths_named(*_content, name, under);
      // One match is enough to stop waiting. Whether the name is ambiguous is judged on this
      // report alone, since waiting longer would not make the choice clear.
      if (!found.empty()) break;
      why = "no widget named " + name + where;
    }
    if (std::chrono::steady_clock::now() >= deadline) return fail(why + waited);
    std::this_thread::sleep_for(pause);
    get_screen();
  }
  // Two dialogs that each hold a widget of the same name give two paths here. Naming the parent in
  // `under` narrows the search to one of them.
  if (found.size() > 1) {
    std::string text = name + " is ambiguous" + where + "; it names ";
    for (std::size_t i = 0; i < found.size(); ++i) text += (i ? ", " : "") + joined(found[i]);
    return fail(text);
  }
  out.path = found.front();
  return out;
}

// Asks only that the widget is in the report, not that it is in view or enabled, which is enough
// for reading a value or handling a window.
NodeResult GantrelHarness::_wait_exists(const NamePath& path, const std::string& tag) {
  if (!_client) return NodeResult::failure(_no_client(tag));
  Response response(tag);
  if (response.check_is_set(Json(path), "search path"))
    return NodeResult::failure(response.ack_nak());
  _refresh_if_stale();
  if (_content) {
    // The usual case: the widget is already in the report, and no waiting or further fetch is
    // needed.
    if (const Json* node = search_content(*_content, path)) return NodeResult::found(*node);
  }
  // With a time-out of zero the one look above is the whole check, so the failure is made here
  // without entering wait_for.
  if (_action_timeout.count() == 0) {
    return NodeResult::failure(
        AckNak{tag, "nak",
               "search path is not found: " +
                   (_content ? why_not_found(*_content, path) : std::string("no screen report"))});
  }
  NodeResult node = wait_for(path, WaitCondition::exists(), _action_timeout);
  if (!node) return NodeResult::failure(response.take_failure(node.failure()));
  return node;
}

NodeResult GantrelHarness::value_of(const NamePath& path) {
  if (!_client) return NodeResult::failure(_no_client("value_of"));
  // Fresh, whatever was sent since: a value may change without a command (a timer, a job).
  get_screen();
  // After a successful fetch the content is fresh, so this call does not fetch it a second time
  // before looking.
  NodeResult node = _wait_exists(path, "value_of");
  if (!node) return node;
  auto value = node.node().find("value");
  // A widget that exists but has no value gets its own reason, so it is not mistaken for a wrong
  // path.
  if (value == node.node().end())
    return NodeResult::failure(AckNak{"value_of", "nak", joined(path) + " reports no value"});
  return NodeResult::found(*value);
}

// The name serves both as the command sent and as the tag of the result, so the two cannot differ.
AckNak GantrelHarness::_window_command(const std::string& name, const NamePath& path) {
  NodeResult node = _wait_exists(path, name);
  if (!node) return node.failure();
  Response response(name);
  // The client needs no test here: without one, _wait_exists has already failed.
  return response.check_response(_client->send_recv({{"cmd", name}, {"path", path}}));
}

AckNak GantrelHarness::window_close(const NamePath& path) {
  return _window_command("window_close", path);
}

// The window need only exist in the report, so one that is covered by others can still be raised.
AckNak GantrelHarness::window_raise(const NamePath& path) {
  return _window_command("window_raise", path);
}

// ---- helpers ------------------------------------------------------------------------------

AckNak GantrelHarness::queue_dialog(const Json& dlgbox_btn, bool clear) {
  // Queue the answer before the action that opens the dialog box. The command counts as a change,
  // so the next operation by path fetches a new report.
  if (!_client) return _no_client("queue_dialog");
  Response response("queue_dialog");
  return response.check_response(_client->send_recv(
      {{"cmd", "dlgbox_queue_add"}, {"clear", clear}, {"event", {{"dlgbox_btn", dlgbox_btn}}}}));
}

NodeResult GantrelHarness::dialogs_taken() {
  if (!_client) return NodeResult::failure(_no_client("dialogs_taken"));
  Json answer = _client->send_recv({{"cmd", "dlgbox_queue_get"}});
  Response response("dialogs_taken");
  auto events = answer.find("events");
  // The value must be "ack" and events must be a list; an empty list is a success and means that
  // no dialog box was raised.
  if (answer.value("value", "") == "ack" && events != answer.end() && events->is_array())
    return NodeResult::found(*events);
  // A reason given by the program is kept; an answer without one, such as an "ack" that lacks the
  // list, gets the reason below.
  if (!response.check_for_failure(answer))
    answer = {{"rsp", "dialogs_taken"}, {"value", "nak"}, {"reason", "answer holds no events"}};
  return NodeResult::failure(response.check_response(std::move(answer)));
}

// The number is sent as given, without a range check here; a refusal by the program comes back as
// the result.
AckNak GantrelHarness::set_dialog_pause(double seconds) {
  if (!_client) return _no_client("set_dialog_pause");
  Response response("set_dialog_pause");
  return response.check_response(
      _client->send_recv({{"cmd", "dlgbox_pause"}, {"seconds", seconds}}));
}

}  // namespace gantrel
