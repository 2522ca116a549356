#include "gantrel_server.h"

#include <chrono>
#include <thread>

#include "gantrel/common/cfg.h"
#include "gantrel/common/constants.h"
#include "gantrel/common/svc.h"
#include "gantrel_tk.h"
#include "socket_tersel/tersel_server.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace gantrel {
namespace {

// The command that this thread is carrying out: the connection its answer goes to, its
// name, and whether it has been answered already (early, by answer_early). Commands can
// nest on the GUI thread (an action that lets Tk process events, or a dialog box's own event
// loop, may run the next one), so each tk_callback sets it for its own span and puts the
// outer one back.
struct CurrentCommand {
  const tersel::ClientLink* link = nullptr;
  std::string name;
  bool answered = false;
};
thread_local CurrentCommand* t_current = nullptr;

class AnswerScope {
 public:
  AnswerScope(const tersel::ClientLink& to, std::string name) : _outer(t_current) {
    _own.link = &to;
    _own.name = std::move(name);
    t_current = &_own;
  }
  ~AnswerScope() { t_current = _outer; }
  AnswerScope(const AnswerScope&) = delete;
  AnswerScope& operator=(const AnswerScope&) = delete;

 private:
  CurrentCommand _own;
  CurrentCommand* _outer;
};

const tersel::ClientLink& no_link() {
  static const tersel::ClientLink* empty = new tersel::ClientLink();
  return *empty;
}

}  // namespace

GantrelServer::GantrelServer() : _tersel(std::make_shared<tersel::TerselServer>()) {}

GantrelServer::~GantrelServer() {
  std::shared_ptr<tersel::TerselServer> server;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    server = std::move(_tersel);
  }
  // The line server's destructor stops its runner quietly.
}

tersel::StartResult GantrelServer::init() {
  std::shared_ptr<tersel::TerselServer> server;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    server = _tersel;
  }
  if (!server || !svc::cfg) {
    _log("ERR failed to set params");
    return {"the command server has no settings"};
  }
  const Cfg& cfg = *svc::cfg;
  // Connections that end against the client's will are logged even when not verbose.
  server->notice_callback([](const std::string& text) { _log("line server: " + text); });
  tersel::TerselServer::LinkedCallback on_line = [this](const std::string& line, bool invalid,
                                                        const tersel::ClientLink& from) {
    _callback(line, invalid, from);
  };
  auto started =
      server->start(cfg.ip_address, cfg.ip_port, std::move(on_line), svc::logger, cfg.verbose);
  if (!started) {
    _log("ERR failed to set params");
    return started;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return started;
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

void GantrelServer::send_timeout(std::chrono::milliseconds limit) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (_tersel) _tersel->send_timeout(limit);
}

// ---- answers ----------------------------------------------------------------------------

void GantrelServer::send(const Json& msg) {
  if (t_current && t_current->answered) {
    // The driver already has this command's answer; a second one would be read as the
    // answer to its next command.
    _log("send: " + t_current->name + " was answered early; its later answer (value " +
         msg.value("value", Json("?")).dump() + ") is dropped");
    return;
  }
  _send(msg, t_current ? *t_current->link : no_link());
  if (t_current) t_current->answered = true;
}

bool GantrelServer::answer_early(const std::string& reason) {
  if (!t_current || t_current->answered) return false;
  _log("answer_early: " + t_current->name + ": " + reason);
  send(Json{{"rsp", t_current->name}, {"value", "nak"}, {"reason", reason}});
  return true;
}

void GantrelServer::_send(const Json& msg, const tersel::ClientLink& to) {
  std::string line;
  try {
    line = vorlec::json_line(msg);
  } catch (const std::exception& e) {
    // A value that JSON text cannot hold (bytes that are not UTF-8 are written as U+FFFD
    // and do not come here): refuse rather than stay silent.
    _log(std::string("send: answer cannot be written: ") + e.what());
    line = vorlec::json_line(Json{
        {"rsp", _rsp_of(msg)}, {"value", "nak"}, {"reason", "answer cannot be written as JSON"}});
  }
  _send_line(line, to);
}

void GantrelServer::send_ack(const std::string& cmd) { send(Json{{"rsp", cmd}, {"value", "ack"}}); }

void GantrelServer::send_nak(const std::string& cmd, const std::string& reason) {
  send(Json{{"rsp", cmd}, {"value", "nak"}, {"reason", reason}});
}

// Without a link (a command handed over directly) the answer goes to the driver being served.
void GantrelServer::_send_line(const std::string& line, const tersel::ClientLink& to) {
  if (to.connection()) {
    if (!to.send(line))
      _log("send: connection " + std::to_string(to.id()) +
           " has gone, answer dropped: " + line.substr(0, 200));
    return;
  }
  std::shared_ptr<tersel::TerselServer> server;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    server = _tersel;
  }
  if (server) server->send(line);
}

void GantrelServer::_nak_now(const std::string& cmd, const std::string& reason,
                             const tersel::ClientLink& to) {
  _send(Json{{"rsp", cmd}, {"value", "nak"}, {"reason", reason}}, to);
}

// ---- receiving (line server's thread) ---------------------------------------------------

void GantrelServer::_callback(const std::string& line, bool invalid,
                              const tersel::ClientLink& from) {
  if (invalid) {
    _log("_callback: invalid line dropped");
    return;
  }
  try {
    // The JSON reader takes a NUL for the end of its input, so a line holding one would be
    // read only up to it: such a line is not valid JSON.
    if (auto nul = line.find('\0'); nul != std::string::npos) {
      _nak_now("", "command is not valid JSON: raw NUL character at byte " + std::to_string(nul),
               from);
      return;
    }
    Json cmd;
    try {
      cmd = vorlec::json_parse(line, Constants::max_json_depth);
    } catch (const vorlec::JsonError& e) {
      std::string detail = e.what();
      const std::string known_start = "invalid JSON: ";
      if (detail.rfind(known_start, 0) == 0) detail.erase(0, known_start.size());
      _nak_now("", "command is not valid JSON: " + detail, from);
      return;
    }
    if (auto fault = _command_fault(cmd)) {
      _nak_now(_rsp_of(cmd), *fault, from);
      return;
    }
    if (svc::gantrel)
      svc::gantrel->run_callback(cmd, invalid, from);
    else
      tk_callback(cmd, invalid, from);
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

void GantrelServer::tk_callback(const Json& cmd, bool invalid, const tersel::ClientLink& from) {
  if (invalid) return;
  AnswerScope answer_to(from, _rsp_of(cmd));
  if (auto fault = _command_fault(cmd)) {
    send_nak(_rsp_of(cmd), *fault);
    return;
  }
  std::string name = cmd["cmd"].get<std::string>();
  try {
    if (name == "get_screen")
      _send_screen();
    else if (name == "picture")
      _send_picture(cmd);
    else if (name == "screen_size")
      send(svc::gantrel ? svc::gantrel->screen_size()
                        : Json{{"rsp", "screen_size"}, {"value", "nak"}, {"reason", "no agent"}});
    else if (!_run_action(name, cmd))
      _run_app_callback(name, cmd);
  } catch (const std::exception& e) {
    // Nothing may escape into the event loop; the driver learns at once what went wrong.
    _log("tk_callback: " + name + " failed: " + e.what());
    send_nak(name, e.what());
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

void GantrelServer::_send_picture(const Json& cmd) {
  if (svc::gantrel)
    send(svc::gantrel->picture(cmd));
  else
    send_nak("picture", "no agent");
}

// Carries out one of the agent's actions; false when name is not one of them.
bool GantrelServer::_run_action(const std::string& name, const Json& cmd) {
  using Action = std::optional<Json> (GantrelTk::*)(const Json&);
  static const std::pair<const char*, Action> actions[] = {
      {"click_left", &GantrelTk::click_left},
      {"menu_click", &GantrelTk::menu_invoke},
      {"set_text", &GantrelTk::set_text},
      {"lbox_select", &GantrelTk::lbox_select},
      {"combobox_set", &GantrelTk::combobox_set},
      {"see", &GantrelTk::see},
      {"wheel", &GantrelTk::wheel},
      {"key", &GantrelTk::key},
      {"window_close", &GantrelTk::window_close},
      {"window_raise", &GantrelTk::window_raise},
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
