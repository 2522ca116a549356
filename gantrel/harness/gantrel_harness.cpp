#include "gantrel_harness.h"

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
  return answer.is_object() && !answer.contains("reason") && answer.contains("name") &&
         answer.contains("class");
}

}  // namespace

GantrelHarness::GantrelHarness() = default;

GantrelHarness::~GantrelHarness() {
  if (svc::cfg == cfg.get()) svc::cfg = nullptr;
  if (svc::logger == logger) svc::logger = nullptr;
}

void GantrelHarness::init(vorlec::VorlecLogger* given_logger) {
  cfg = std::make_unique<Cfg>();
  svc::cfg = cfg.get();
  if (given_logger == nullptr) {
    if (_own_logger == nullptr)
      _own_logger = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "null");
    given_logger = _own_logger;
  }
  logger = given_logger;
  svc::logger = logger;
  cfg->init();
  _client = std::make_unique<Client>();
}

void GantrelHarness::term() {
  if (!_client) return;
  _client->term();
  _client.reset();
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
    Json name = cmd.is_object() && cmd.contains("cmd") ? cmd["cmd"] : Json("");
    return {{"rsp", name}, {"value", "nak"}, {"reason", "client is None"}};
  }
  return _client->send_recv(cmd);
}

void GantrelHarness::send(const Json& cmd) {
  if (_client) _client->send(cmd);
}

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
    if (!response.check_for_failure(answer))
      answer = {
          {"rsp", "get_screen"}, {"value", "nak"}, {"reason", "response is not a screen report"}};
    return NodeResult::failure(response.check_response(std::move(answer)));
  }
  _menu_paths = MenuPaths::from_report(answer);
  _content = Json::array({std::move(answer)});
  return NodeResult::found(*_content);
}

bool GantrelHarness::exists(const NamePath& search_path) const {
  return _content && !search_path.empty() && search_content(*_content, search_path) != nullptr;
}

NodeResult GantrelHarness::search(const NamePath& search_path) const {
  Response response("search");
  if (response.check_is_none(_content ? *_content : Json(), "content") ||
      response.check_is_set(Json(search_path), "search path"))
    return NodeResult::failure(response.ack_nak());
  const Json* found = search_content(*_content, search_path);
  if (response.check_is_not_found(found, "search path"))
    return NodeResult::failure(response.ack_nak());
  return NodeResult::found(*found);
}

NodeResult GantrelHarness::find(const NamePath& search_path) {
  NodeResult found = search(search_path);
  if (!_content || search_path.empty() || !_client) return found;
  if (found && centre_in_view(*_content, search_path)) return found;
  Json answer = _client->send_recv(Json{{"cmd", "see"}, {"path", search_path}});
  auto shown = answer.is_object() ? answer.find("shown") : answer.end();
  if (!answer.is_object() || shown == answer.end() || *shown != true) return found;
  get_screen();
  return search(search_path);
}

AckNak GantrelHarness::menu_click(const NamePath& menu_path) {
  Response response("menu_click");
  if (response.check_is_set(Json(menu_path), "menu path")) return response.ack_nak();
  const Json* entry = _menu_paths.find(menu_path);
  if (response.check_is_not_found(entry, "menu path")) return response.ack_nak();
  if (!_client) return _no_client("menu_click");
  Json wgt_hash = entry->is_object() && entry->contains("wgt_hash") ? (*entry)["wgt_hash"] : Json();
  return response.check_response(_client->menu_click(menu_path, wgt_hash));
}

std::optional<std::vector<NamePath>> GantrelHarness::menu_report() {
  if (!_content) {
    _log("menu_report: content is empty");
    return std::nullopt;
  }
  return _menu_paths.paths();
}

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

AckNak GantrelHarness::key(const std::string& keysym, const std::vector<std::string>& modifiers) {
  if (!_client) return _no_client("key");
  Json answer =
      _client->send_recv(Json{{"cmd", "key"}, {"keysym", keysym}, {"modifiers", modifiers}});
  AckNak out{"key", "ack", std::nullopt};
  if (!answer.is_object() || answer.value("value", "") != "ack") {
    out.value = "nak";
    out.reason = "key " + keysym + " not taken: " + answer.dump();
  }
  return out;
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

AckNak GantrelHarness::picture(const std::string& file_path) {
  Response response("picture");
  if (response.check_is_set(Json(file_path), "picture path")) return response.ack_nak();
  if (!_client) return _no_client("picture");
  return response.check_response(_client->send_recv({{"cmd", "picture"}, {"path", file_path}}));
}

}  // namespace gantrel
