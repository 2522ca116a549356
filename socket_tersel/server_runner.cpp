#include "server_runner.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <exception>

#include <fmt/format.h>

#include "constants.h"

namespace tersel {
namespace {

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view blanks = " \t\n\r\v\f";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

ServerRunner::ServerRunner(std::shared_ptr<ServerSettings> settings)
    : _settings(std::move(settings)) {}

void ServerRunner::run() {
  close_listener();
  _log("thread started running");
  auto ip_address = _settings->ip_address().value_or("");
  auto ip_port = _settings->ip_port().value_or(-1);
  bool listening = _listen(ip_address, ip_port);
  if (!listening) _done = true;
  {
    std::lock_guard lock(_state_mutex);
    _listen_settled = true;
    _listening = listening;
  }
  _state_changed.notify_all();
  while (!_done) {
    _wait_for_connection();
    _serve_connection();
    close_connection();
  }
  _log("done, thread exiting");
  _finished = true;
  {
    std::lock_guard lock(_state_mutex);
    _run_returned = true;
  }
  _state_changed.notify_all();
}

bool ServerRunner::wait_until_listening(std::chrono::milliseconds limit) {
  std::unique_lock lock(_state_mutex);
  _state_changed.wait_for(lock, limit, [this] { return _listen_settled; });
  return _listening;
}

bool ServerRunner::wait_until_finished(std::chrono::milliseconds limit) {
  std::unique_lock lock(_state_mutex);
  return _state_changed.wait_for(lock, limit, [this] { return _run_returned; });
}

void ServerRunner::request_stop() {
  _done = true;
  _connected = false;
  if (auto connection = _connection.load()) connection->shutdown_both();
  if (auto listener = _listener.load()) listener->shutdown_both();
}

void ServerRunner::close_connection() {
  if (auto connection = _connection.exchange(nullptr)) {
    if (_connected) _log("still connected, shutting down socket");
    // Shut down in every case: the other thread may still hold the handle in a blocking read,
    // and the shut-down wakes it.
    connection->shutdown_both();
    connection.reset();
    _log("connection closed");
  }
  _connected = false;
}

void ServerRunner::close_listener() {
  if (auto listener = _listener.exchange(nullptr)) listener->shutdown_both();
}

void ServerRunner::send(std::string_view line) {
  auto connection = _connection.load();
  if (!connection) return;
  if (_settings->verbose()) _log(fmt::format("tx: {}", line));
  if (int error = connection->send_line(line); error != 0)
    _log(fmt::format("send(): socket excp occurred: {}", error_text(error)));
}

bool ServerRunner::_listen(const std::string& ip_address, int ip_port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  auto listener = fd >= 0 ? std::make_shared<SocketHandle>(fd) : nullptr;
  if (listener) {
    int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  }
  _log("starting server socket with listen");
  auto address = ipv4_address(ip_address, ip_port);
  bool ok = listener && address &&
            ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0 &&
            ::listen(fd, Constants::listen_backlog) == 0;
  if (!ok) {
    _log(fmt::format("listen failed on {}:{}, exiting thread", ip_address, ip_port));
    return false;
  }
  _listener.store(std::move(listener));
  return true;
}

void ServerRunner::_wait_for_connection() {
  _log("waiting for a connection");
  while (!_done && !_connected) {
    auto listener = _listener.load();
    if (!listener || !_accept_one(*listener)) {
      if (!_done) _log("accept() failed on OSError");
      _done = true;
    }
  }
}

// Waits at most the accept time-out for one client. False on a failure of the listening socket;
// true when a client was accepted or the time-out passed.
bool ServerRunner::_accept_one(const SocketHandle& listener) {
  pollfd waiting{listener.fd(), POLLIN, 0};
  int ready = ::poll(&waiting, 1, static_cast<int>(Constants::accept_timeout.count()));
  if (ready == 0 || (ready < 0 && errno == EINTR)) return true;
  if (ready < 0) return false;
  sockaddr_in peer{};
  socklen_t peer_size = sizeof peer;
  int fd = ::accept4(listener.fd(), reinterpret_cast<sockaddr*>(&peer), &peer_size, SOCK_CLOEXEC);
  if (fd < 0) {
    // A client that gave up while queued is no failure of the server.
    return errno == EINTR || errno == EAGAIN || errno == ECONNABORTED;
  }
  set_no_delay(fd);
  _connection.store(std::make_shared<SocketHandle>(fd));
  _connected = true;
  _log(fmt::format("connection found via {}", address_text(peer)));
  return true;
}

void ServerRunner::_serve_connection() {
  while (_connected && !_done) {
    Received received = _recv();
    if (received.line) _handle_line(*received.line, received.invalid);
  }
}

// Reads one line, one byte per read, so that bytes after the line feed stay in the socket.
ServerRunner::Received ServerRunner::_recv() {
  Received received;
  std::string line;
  auto connection = _connection.load();
  while (connection) {
    unsigned char byte = 0;
    ssize_t count = ::recv(connection->fd(), &byte, 1, 0);
    if (count == 1) {
      if (byte == '\n') {
        received.line = std::move(line);
        break;
      }
      _append_byte(line, byte, received.invalid);
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count == 0) {
      // End of stream: the client left without "disconnect"; treated as a disconnect. When the
      // server is stopping, the end is its own shut-down, not the client's doing.
      if (!_done) _log("recv(): connection closed by client");
    } else {
      _log("recv(): socket excp occurred");
      _done = true;
    }
    break;
  }
  if (!received.line) {
    _connected = false;
    received.invalid = true;
  }
  _log_received(received);
  return received;
}

// Each byte is decoded alone: 7-bit bytes are characters, bytes from 0x80 up are dropped.
void ServerRunner::_append_byte(std::string& line, unsigned char byte, bool& invalid) const {
  if (byte < 0x80) {
    line.push_back(static_cast<char>(byte));
    return;
  }
  invalid = true;
  _log(fmt::format("recv: decode excp occurred on byte: 0x{:02X}", byte));
}

void ServerRunner::_log_received(const Received& received) const {
  if (!_settings->verbose()) return;
  if (received.line)
    _log(fmt::format("rx: {}", trimmed(*received.line)));
  else
    _log(fmt::format("rx: None is_invalid:{}", received.invalid ? "True" : "False"));
}

void ServerRunner::_handle_line(const std::string& line, bool invalid) {
  if (line == "ping") {
    send("pong");
  } else if (line == "disconnect") {
    close_connection();
  } else if (line == "shutdown") {
    close_connection();
    _done = true;
  } else {
    _call_callback(line, invalid);
  }
}

// An exception from the owner's callback is logged; it must not end the runner thread.
void ServerRunner::_call_callback(const std::string& line, bool invalid) {
  auto callback = _settings->callback();
  if (!callback) {
    _log("ERR  callback is not set");
    return;
  }
  try {
    (*callback)(line, invalid);
  } catch (const std::exception& error) {
    _log(fmt::format("callback excp: {}", error.what()));
  } catch (...) {
    _log("callback excp: unknown exception");
  }
}

}  // namespace tersel
