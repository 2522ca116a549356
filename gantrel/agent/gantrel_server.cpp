#include "gantrel_server.h"

#include <chrono>
#include <thread>

#include "cfg.h"
#include "constants.h"
#include "gantrel_tk.h"
#include "socket_tersel/tersel_server.h"
#include "svc.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace gantrel {

GantrelServer::GantrelServer() : _tersel(std::make_shared<tersel::TerselServer>()) {}

GantrelServer::~GantrelServer() {
  std::shared_ptr<tersel::TerselServer> server;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    server = std::move(_tersel);
  }
  // The line server's destructor stops its runner quietly.
}

void GantrelServer::init() {
  std::shared_ptr<tersel::TerselServer> server;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    server = _tersel;
  }
  if (!server || !svc::cfg) {
    _log("ERR failed to set params");
    return;
  }
  const Cfg& cfg = *svc::cfg;
  bool started = server->start(cfg.ip_address, cfg.ip_port,
                               [this](const std::string& line, bool invalid) { _callback(line, invalid); },
                               svc::logger, cfg.verbose);
  if (!started) {
    _log("ERR failed to set params");
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void GantrelServer::term() {
  std::shared_ptr<tersel::TerselServer> server;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    server = std::move(_tersel);
  }
  if (server) server->term();
}

bool GantrelServer::is_running() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _tersel && _tersel->is_running();
}

// ---- answers ----------------------------------------------------------------------------

void GantrelServer::send(const Json& msg) {
  std::string line;
  try {
    line = vorlec::json_line(msg);
  } catch (const std::exception& e) {
    // A widget text that is not valid UTF-8, for instance: refuse rather than stay silent.
    _log(std::string("send: answer cannot be written: ") + e.what());
    line = vorlec::json_line(Json{{"rsp", _rsp_of(msg)}, {"value", "nak"}, {"reason", "answer cannot be written as JSON"}});
  }
  _send_line(line);
}

void GantrelServer::send_ack(const std::string& cmd) { send(Json{{"rsp", cmd}, {"value", "ack"}}); }

void GantrelServer::send_nak(const std::string& cmd, const std::string& reason) {
  send(Json{{"rsp", cmd}, {"value", "nak"}, {"reason", reason}});
}

void GantrelServer::_send_line(const std::string& line) {
  std::shared_ptr<tersel::TerselServer> server;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    server = _tersel;
  }
  if (server) server->send(line);
}

// ---- receiving (line server's thread) ---------------------------------------------------

void GantrelServer::_callback(const std::string& line, bool invalid) {
  if (invalid) {
    _log("_callback: invalid line dropped");
    return;
  }
  try {
    Json cmd;
    try {
      cmd = vorlec::json_parse(line, Constants::max_json_depth);
    } catch (const vorlec::JsonError& e) {
      std::string detail = e.what();
      const std::string known_start = "invalid JSON: ";
      if (detail.rfind(known_start, 0) == 0) detail.erase(0, known_start.size());
      send_nak("", "command is not valid JSON: " + detail);
      return;
    }
    if (auto fault = _command_fault(cmd)) {
      send_nak(_rsp_of(cmd), *fault);
      return;
    }
    if (svc::gantrel)
      svc::gantrel->run_callback(cmd, invalid);
    else
      tk_callback(cmd, invalid);
  } catch (const std::exception& e) {
    // The line server's thread must go on reading whatever happened to this line.
    _log(std::string("_callback: ") + e.what());
  }
}

std::optional<std::string> GantrelServer::_command_fault(const Json& cmd) {
  if (!cmd.is_object()) return "command is not a JSON object";
  auto it = cmd.find("cmd");
  if (it == cmd.end()) return "command has no member cmd";
  if (!it->is_string()) return "member cmd is not a text";
  return std::nullopt;
}

// The command's name when it has one, else "".
std::string GantrelServer::_rsp_of(const Json& cmd) {
  if (!cmd.is_object()) return "";
  auto it = cmd.find("cmd");
  if (it != cmd.end() && it->is_string()) return it->get<std::string>();
  it = cmd.find("rsp");
  return it != cmd.end() && it->is_string() ? it->get<std::string>() : "";
}

// ---- dispatch (GUI thread) --------------------------------------------------------------

void GantrelServer::tk_callback(const Json& cmd, bool invalid) {
  if (invalid) return;
  if (auto fault = _command_fault(cmd)) {
    send_nak(_rsp_of(cmd), *fault);
    return;
  }
  std::string name = cmd["cmd"].get<std::string>();
  try {
    if (name == "get_screen")
      _send_screen();
    else if (!_run_action(name, cmd))
      _run_app_callback(name, cmd);
  } catch (const std::exception& e) {
    // Nothing may escape into the event loop; the driver sees a missing answer.
    _log("tk_callback: " + name + " failed: " + e.what());
  }
}

void GantrelServer::_send_screen() {
  std::optional<Json> report = svc::gantrel ? svc::gantrel->get_screen() : std::nullopt;
  if (!report) {
    send_nak("get_screen", "no window is recorded");
    return;
  }
  (*report)["rsp"] = "get_screen";
  send(*report);
}

// Carries out one of the agent's actions; false when name is not one of them.
bool GantrelServer::_run_action(const std::string& name, const Json& cmd) {
  using Action = std::optional<Json> (GantrelTk::*)(const Json&);
  static const std::pair<const char*, Action> actions[] = {
      {"click_left", &GantrelTk::click_left},     {"menu_click", &GantrelTk::menu_invoke},
      {"set_text", &GantrelTk::set_text},         {"lbox_select", &GantrelTk::lbox_select},
      {"combobox_set", &GantrelTk::combobox_set}, {"see", &GantrelTk::see},
      {"wheel", &GantrelTk::wheel},
  };
  for (const auto& [action_name, action] : actions) {
    if (name != action_name) continue;
    if (!svc::gantrel) {
      _log(name + " failed: no agent");
      return true;
    }
    if (auto answer = (svc::gantrel->*action)(cmd)) send(*answer);
    return true;
  }
  return false;
}

// Any other name: the application's callback answers, with rsp set to the command's name
// as its first member; without a callback the command is unknown.
void GantrelServer::_run_app_callback(const std::string& name, const Json& cmd) {
  if (!svc::cfg || !svc::cfg->callback) {
    send_nak(name, "unknown command");
    return;
  }
  std::optional<Json> answer = svc::cfg->callback(cmd);
  if (!answer) return;
  if (!answer->is_object()) {
    _log("tk_callback: " + name + ": application answer is not an object");
    send_nak(name, "application answer is not an object");
    return;
  }
  Json out{{"rsp", name}};
  for (auto& [key, value] : answer->items())
    if (key != "rsp") out[key] = value;
  send(out);
}

void GantrelServer::_log(const std::string& text) {
  if (svc::logger) svc::logger->info(text);
}

}  // namespace gantrel
