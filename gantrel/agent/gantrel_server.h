// The command server: owns the line server, turns each received line into a command
// object, has the agent carry it out on the GUI thread and writes the answer back as one
// JSON line. Every command gets at most one answer, and it goes to the connection the
// command came on: a command carries that connection's link from the read to the write.
//
// Created by the agent (svc::gantrel) and registered as svc::server. _callback runs on
// the line server's thread; tk_callback and the application callback on the GUI thread.
// send may be called from either.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "socket_tersel/server_connection.h"
#include "socket_tersel/start_result.h"

namespace tersel {
class TerselServer;
}

namespace gantrel {

class GantrelServer {
 public:
  using Json = nlohmann::ordered_json;

  // Creates the line server object; nothing is opened.
  GantrelServer();
  // Stops the line server if it still runs.
  ~GantrelServer();
  GantrelServer(const GantrelServer&) = delete;
  GantrelServer& operator=(const GantrelServer&) = delete;

  // Gives the line server the address, port and verbose flag of svc::cfg, the logger
  // svc::logger and _callback, and starts it. When it cannot start, logs
  // "ERR failed to set params" and returns why (e.g. "cannot listen on 127.0.0.1:5001:
  // Address already in use"); the owner decides whether to run on without automation.
  tersel::StartResult init();
  // Stops the line server and drops it; later sends do nothing.
  void term();
  // True while the line server runs.
  bool is_running() const;
  // How long a client may take to read an answer before it is disconnected (the line
  // server's limit, 10 s unless changed; tests of that case shorten it).
  void send_timeout(std::chrono::milliseconds limit);

  // Writes msg as one JSON line to the connection of the command being carried out on this
  // thread (inside tk_callback), else to the connected driver, if any. An answer whose
  // connection has gone is dropped and logged. A value that cannot be written as JSON text
  // is answered with "nak" instead.
  void send(const Json& msg);
  // Answers the command being carried out on this thread now, with "nak" and `reason`,
  // while it goes on (a dialog box it raised waits for a person); the answer it makes
  // when it ends is then dropped, so the driver gets exactly one. False when no command is
  // being carried out here or it has been answered already.
  bool answer_early(const std::string& reason);
  void send_ack(const std::string& cmd);
  void send_nak(const std::string& cmd, const std::string& reason);

  // The line server's callback (its thread). Invalid lines are dropped unanswered; a line
  // that is not a JSON object with a text member "cmd" (a raw NUL in it included) is
  // answered "nak" at once; every other command goes to the agent's run_callback, with the
  // link to its connection.
  void _callback(const std::string& line, bool invalid, const tersel::ClientLink& from = {});
  // The dispatcher (GUI thread): get_screen, picture, screen_size, the five actions, then the
  // application callback, else "nak" with "unknown command". The answer goes to `from`; an empty
  // link answers the driver being served.
  void tk_callback(const Json& cmd, bool invalid, const tersel::ClientLink& from = {});

 private:
  static std::optional<std::string> _command_fault(const Json& cmd);
  static std::string _rsp_of(const Json& cmd);
  void _send_screen();
  void _send_picture(const Json& cmd);
  bool _run_action(const std::string& name, const Json& cmd);
  void _run_app_callback(const std::string& name, const Json& cmd);
  void _send(const Json& msg, const tersel::ClientLink& to);
  void _send_line(const std::string& line, const tersel::ClientLink& to);
  void _nak_now(const std::string& cmd, const std::string& reason, const tersel::ClientLink& to);
  static void _log(const std::string& text);

  mutable std::mutex _mutex;  // guards _tersel: term may run while the runner answers
  std::shared_ptr<tersel::TerselServer> _tersel;
};

}  // namespace gantrel
