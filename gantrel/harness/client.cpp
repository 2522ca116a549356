/*
 * Turns each driving call into a command object, sends it as one JSON line and turns the line that
 * comes back into an answer object. The command methods hand their object to send_recv, which runs
 * send and then _recv, so a command that cannot be encoded, a missing answer and unreadable text
 * all come back as the same kind of nak object. init makes the line client that carries the lines;
 * term and shutdown drop it. send also counts the commands that may change the window, by which a
 * caller can tell that a fetched report is out of date.
 */
#include "client.h"

#include <chrono>
#include <optional>
#include <thread>

#include "gantrel/common/cfg.h"
#include "gantrel/common/svc.h"
#include "socket_tersel/tersel_client.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace gantrel {

namespace {

// Shortens the logged line only; the whole answer is still parsed.
constexpr std::size_t rx_log_limit = 120;

std::string name_of(const Json& cmd) {
  if (!cmd.is_object()) return "";
  auto it = cmd.find("cmd");
  return it != cmd.end() && it->is_string() ? it->get<std::string>() : "";
}

// Commands that only read: they leave a fetched screen report up to date.
bool changes_window(const std::string& name) {
  // A name outside this list counts as a change, even the empty one that name_of gives for a
  // command without a text "cmd". A new command that only reads must be added here, or it makes
  // reports stale.
  return name != "get_screen" && name != "screen_size" && name != "picture" &&
         name != "dlgbox_queue_get";
}

}  // namespace

Client::Client() = default;
Client::~Client() = default;

void Client::_log(const std::string& text) const {
  if (svc::logger != nullptr) svc::logger->info(text);
}

void Client::init() {
  _log("client      : started");
  if (!_tersel) _tersel = std::make_unique<tersel::TerselClient>();
  std::optional<std::string> address;
  std::optional<int> port;
  if (svc::cfg != nullptr) {
    address = svc::cfg->ip_address;
    port = svc::cfg->ip_port;
  }
  if (!_tersel->init(address, port, svc::logger, false)) {
    _log("ERR failed to set params");
    return;
  }
  // The outcome is not looked at here, so a caller has to ask is_connected.
  _tersel->connect();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void Client::term() {
  if (!_tersel) return;
  _tersel->disconnect();
  _tersel.reset();
}

void Client::shutdown() {
  if (!_tersel) return;
  _tersel->shutdown();
  _tersel.reset();
}

bool Client::is_connected() {
  if (!_tersel || !_tersel->connected()) return false;
  // The ping is a plain line sent past send(), so it is not counted as an action.
  _tersel->send("ping");
  std::optional<std::string> line = _tersel->recv();
  return line && *line == "pong";
}

Json Client::get_screen() { return send_recv({{"cmd", "get_screen"}}); }

namespace {

Json aimed(Json cmd, const NamePath& aim) {
  if (!aim.empty()) cmd["aim"] = aim;
  return cmd;
}

}  // namespace

Json Client::click_left(const Json& x, const Json& y, const NamePath& aim) {
  return send_recv(aimed({{"cmd", "click_left"}, {"x", x}, {"y", y}}, aim));
}

Json Client::menu_click(const NamePath& menu_path, const Json& wgt_hash) {
  return send_recv({{"cmd", "menu_click"}, {"menu_path", menu_path}, {"wgt_hash", wgt_hash}});
}

Json Client::set_text(const Json& x, const Json& y, const std::string& text, const NamePath& aim) {
  return send_recv(aimed({{"cmd", "set_text"}, {"x", x}, {"y", y}, {"msg", text}}, aim));
}

Json Client::lbox_select(const Json& x, const Json& y, const Json& opt_id, const NamePath& aim) {
  return send_recv(aimed({{"cmd", "lbox_select"}, {"x", x}, {"y", y}, {"opt_id", opt_id}}, aim));
}

Json Client::combobox_set(const Json& x, const Json& y, const std::string& opt_id,
                          const NamePath& aim) {
  return send_recv(aimed({{"cmd", "combobox_set"}, {"x", x}, {"y", y}, {"opt_id", opt_id}}, aim));
}

Json Client::send_recv(const Json& cmd) {
  if (!send(cmd)) return _failure(name_of(cmd), "nak", "command cannot be sent as JSON");
  return _recv(name_of(cmd));
}

bool Client::send(const Json& cmd) {
  std::string line;
  try {
    line = vorlec::json_line(cmd);
  } catch (const vorlec::JsonError& e) {
    _log(std::string("client      : tx failed: ") + e.what());
    return false;
  }
  _log("client      : tx: " + line);
  // Counted even when there is no line client: the worst result is one needless fetch of the
  // report.
  if (changes_window(name_of(cmd))) ++_actions_sent;
  if (_tersel) _tersel->send(line);
  return true;
}

Json Client::_recv(const std::string& cmd_name) {
  std::optional<std::string> line;
  const std::chrono::milliseconds timeout =
      svc::cfg != nullptr ? svc::cfg->answer_timeout : Constants::answer_timeout;
  // The line client takes seconds: 10000 ms becomes 10.0.
  if (_tersel) line = _tersel->recv(std::chrono::duration<double>(timeout).count());
  std::string text = line.value_or("");
  if (text.size() > rx_log_limit)
    _log("client      : rx: " + text.substr(0, rx_log_limit) + "...");
  else
    _log("client      : rx: " + text);
  // No answer is a failure, and says so in its value too.
  if (text.empty()) return _failure(cmd_name, "nak", "response is empty");
  try {
    Json answer = vorlec::json_parse(text);
    // Valid JSON of another kind, such as a list, falls through to the same failure as a parse
    // error. Callers can therefore rely on getting an object.
    if (answer.is_object()) return answer;
  } catch (const vorlec::JsonError&) {
  }
  return _failure(cmd_name, "nak", "response is not a JSON object");
}

Json Client::_failure(const std::string& cmd_name, const std::string& value,
                      const std::string& reason) {
  return {{"rsp", cmd_name}, {"value", value}, {"reason", reason}};
}

}  // namespace gantrel
