#include "tersel_server.h"

#include <fmt/format.h>

#include "server_runner.h"
#include "socket_tersel/constants.h"
#include "socket_tersel/constants_version.h"

namespace tersel {

TerselServer::TerselServer() : _settings(std::make_shared<ServerSettings>()) {}

TerselServer::~TerselServer() {
  // The owner may destroy its logger next: a runner left behind must not write to it.
  _settings->verbose(false);
  _settings->logger(nullptr);
  _stop_session();
}

std::string_view TerselServer::version() { return ConstantsVersion::version; }

StartResult TerselServer::start(std::optional<std::string> ip_address, std::optional<int> ip_port,
                                std::optional<Callback> callback,
                                std::optional<vorlec::VorlecLogger*> logger,
                                std::optional<bool> verbose) {
  _log("start");
  if (ip_address) _settings->ip_address(std::move(ip_address));
  if (ip_port) _settings->ip_port(ip_port);
  if (callback) _settings->callback(std::move(*callback));
  if (logger) _settings->logger(*logger);
  if (verbose) _settings->verbose(*verbose);
  return _start_checked();
}

StartResult TerselServer::start(std::optional<std::string> ip_address, std::optional<int> ip_port,
                                LinkedCallback callback,
                                std::optional<vorlec::VorlecLogger*> logger,
                                std::optional<bool> verbose) {
  _log("start");
  if (ip_address) _settings->ip_address(std::move(ip_address));
  if (ip_port) _settings->ip_port(ip_port);
  _settings->callback(std::move(callback));
  if (logger) _settings->logger(*logger);
  if (verbose) _settings->verbose(*verbose);
  return _start_checked();
}

StartResult TerselServer::_start_checked() {
  if (auto missing = _missing_settings(); !missing.empty()) return {missing};
  return _start_runner();
}

void TerselServer::send(const std::string& rsp) {
  if (auto session = _session_now()) session->send(rsp);
}

void TerselServer::term() {
  _log("terminate");
  _stop_session();
}

// Stops the current runner, waking it from accept or read, waits for it as term() describes,
// and closes both sockets.
void TerselServer::_stop_session() {
  auto session = _session_now();
  if (session) session->request_stop();
  _wait_for_runner(session.get());
  if (session && session->has_connection())
    std::this_thread::sleep_for(Constants::term_close_delay);
  _log("disconnecting");
  if (session) {
    session->close_connection();
    session->close_listener();
  }
}

bool TerselServer::is_running() const {
  auto session = _session_now();
  return session && _runner.joinable() && !session->is_done() && !session->is_finished();
}

// The settings start() needs and does not have, as "ip port is not set; callback is not set",
// each logged as an error; empty when all are set.
std::string TerselServer::_missing_settings() {
  std::string missing;
  auto check = [&](bool is_set, std::string_view what) {
    if (is_set) return;
    _log(fmt::format("ERR  {}", what));
    missing += missing.empty() ? std::string(what) : fmt::format("; {}", what);
  };
  check(_settings->ip_address().has_value(), "ip address is not set");
  check(_settings->ip_port().has_value(), "ip port is not set");
  check(_settings->callback() != nullptr, "callback is not set");
  return missing;
}

StartResult TerselServer::_start_runner() {
  _retire_runner();
  auto session = std::make_shared<ServerRunner>(_settings);
  {
    std::lock_guard lock(_session_mutex);
    _session = session;
  }
  _runner = std::thread([session] { session->run(); });
  // Returning once the runner listens lets a client connect right after start().
  auto result = session->wait_until_listening(Constants::start_wait);
  if (!result) {
    // A runner that has not settled by now is told to give up; one that failed has ended.
    session->request_stop();
    session->close_listener();
  }
  return result;
}

// A runner from an earlier start() is stopped on its own sockets and flags and not waited for.
void TerselServer::_retire_runner() {
  if (!_runner.joinable()) return;
  auto session = _session_now();
  if (session->is_finished()) {
    _runner.join();
    return;
  }
  _log("thread already running");
  session->request_stop();
  session->close_connection();
  session->close_listener();
  _runner.detach();
}

// Waits for a stopped runner, looking every half second, three times at most; a runner that is
// still busy then (in the callback) is left behind. It holds its own state and ends by itself.
void TerselServer::_wait_for_runner(ServerRunner* session) {
  if (!_runner.joinable() || session == nullptr) return;
  bool ended = false;
  for (int look = 0; look < Constants::term_polls && !ended; ++look)
    ended = session->wait_until_finished(Constants::term_poll);
  if (ended)
    _runner.join();
  else
    _runner.detach();
}

std::shared_ptr<ServerRunner> TerselServer::_session_now() const {
  std::lock_guard lock(_session_mutex);
  return _session;
}

void TerselServer::_log(std::string_view message) const { _settings->log(message); }

std::optional<std::string> TerselServer::ip_address() const { return _settings->ip_address(); }
void TerselServer::ip_address(std::optional<std::string> value) {
  _settings->ip_address(std::move(value));
}
std::optional<int> TerselServer::ip_port() const { return _settings->ip_port(); }
void TerselServer::ip_port(std::optional<int> value) { _settings->ip_port(value); }

TerselServer::LinkedCallback TerselServer::callback() const {
  auto stored = _settings->callback();
  return stored ? *stored : LinkedCallback{};
}
void TerselServer::callback(Callback value) { _settings->callback(std::move(value)); }
void TerselServer::callback(LinkedCallback value) { _settings->callback(std::move(value)); }
void TerselServer::notice_callback(NoticeCallback value) {
  _settings->notice_callback(std::move(value));
}
std::chrono::milliseconds TerselServer::send_timeout() const { return _settings->send_timeout(); }
void TerselServer::send_timeout(std::chrono::milliseconds value) { _settings->send_timeout(value); }

vorlec::VorlecLogger* TerselServer::logger() const { return _settings->logger(); }
void TerselServer::logger(vorlec::VorlecLogger* value) { _settings->logger(value); }
bool TerselServer::verbose() const { return _settings->verbose(); }
void TerselServer::verbose(bool value) { _settings->verbose(value); }

}  // namespace tersel
