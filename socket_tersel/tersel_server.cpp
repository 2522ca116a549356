#include "tersel_server.h"

#include "constants.h"
#include "constants_version.h"
#include "server_runner.h"

namespace tersel {

TerselServer::TerselServer() : _settings(std::make_shared<ServerSettings>()) {}

TerselServer::~TerselServer() {
  // The owner may destroy its logger next: a runner left behind must not write to it.
  _settings->verbose(false);
  _settings->logger(nullptr);
  if (_session) _session->request_stop();
  _wait_for_runner();
  if (_session) {
    _session->close_connection();
    _session->close_listener();
  }
}

std::string_view TerselServer::version() {
  return ConstantsVersion::version;
}

bool TerselServer::start(std::optional<std::string> ip_address, std::optional<int> ip_port,
                         std::optional<Callback> callback,
                         std::optional<vorlec::VorlecLogger*> logger,
                         std::optional<bool> verbose) {
  _log("start");
  if (ip_address) _settings->ip_address(std::move(ip_address));
  if (ip_port) _settings->ip_port(ip_port);
  if (callback) _settings->callback(std::move(*callback));
  if (logger) _settings->logger(*logger);
  if (verbose) _settings->verbose(*verbose);
  if (!_check_settings()) return false;
  _start_runner();
  return true;
}

void TerselServer::send(const std::string& rsp) {
  if (_session) _session->send(rsp);
}

void TerselServer::term() {
  _log("terminate");
  if (_session) _session->request_stop();
  _wait_for_runner();
  if (_session && _session->has_connection())
    std::this_thread::sleep_for(Constants::term_close_delay);
  _log("disconnecting");
  if (_session) {
    _session->close_connection();
    _session->close_listener();
  }
}

bool TerselServer::is_running() const {
  return _session && _runner.joinable() && !_session->is_done() && !_session->is_finished();
}

bool TerselServer::_check_settings() {
  bool complete = true;
  if (!_settings->ip_address()) {
    _log("ERR  ip address is not set");
    complete = false;
  }
  if (!_settings->ip_port()) {
    _log("ERR  ip port is not set");
    complete = false;
  }
  if (!_settings->callback()) {
    _log("ERR  callback is not set");
    complete = false;
  }
  return complete;
}

void TerselServer::_start_runner() {
  _retire_runner();
  _session = std::make_shared<ServerRunner>(_settings);
  _runner = std::thread([session = _session] { session->run(); });
  // Returning once the runner listens lets a client connect right after start().
  _session->wait_until_listening(Constants::start_wait);
}

// A runner from an earlier start() is stopped on its own sockets and flags and not waited for.
void TerselServer::_retire_runner() {
  if (!_runner.joinable()) return;
  if (_session->is_finished()) {
    _runner.join();
    return;
  }
  _log("thread already running");
  _session->request_stop();
  _session->close_connection();
  _session->close_listener();
  _runner.detach();
}

// Waits for a stopped runner, looking every half second, three times at most; a runner that is
// still busy then (in the callback) is left behind. It holds its own state and ends by itself.
void TerselServer::_wait_for_runner() {
  if (!_runner.joinable()) return;
  bool ended = false;
  for (int look = 0; look < Constants::term_polls && !ended; ++look)
    ended = _session->wait_until_finished(Constants::term_poll);
  if (ended)
    _runner.join();
  else
    _runner.detach();
}

void TerselServer::_log(std::string_view message) const {
  _settings->log(message);
}

std::optional<std::string> TerselServer::ip_address() const { return _settings->ip_address(); }
void TerselServer::ip_address(std::optional<std::string> value) {
  _settings->ip_address(std::move(value));
}
std::optional<int> TerselServer::ip_port() const { return _settings->ip_port(); }
void TerselServer::ip_port(std::optional<int> value) { _settings->ip_port(value); }

TerselServer::Callback TerselServer::callback() const {
  auto stored = _settings->callback();
  return stored ? *stored : Callback{};
}
void TerselServer::callback(Callback value) { _settings->callback(std::move(value)); }

vorlec::VorlecLogger* TerselServer::logger() const { return _settings->logger(); }
void TerselServer::logger(vorlec::VorlecLogger* value) { _settings->logger(value); }
bool TerselServer::verbose() const { return _settings->verbose(); }
void TerselServer::verbose(bool value) { _settings->verbose(value); }

}  // namespace tersel
