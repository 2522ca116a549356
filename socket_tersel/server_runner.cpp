#include "server_runner.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>

#include "socket_tersel/constants.h"

namespace tersel {
namespace {

// The index of the first byte from 0x80 up, or the size when there is none; eight bytes at a
// time, so that long 7-bit lines cost little more than copying them.
std::size_t first_high_byte(std::string_view bytes) {
  constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    if (word & high_bits) break;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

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
  StartResult listening = _listen(ip_address, ip_port);
  if (!listening) _done = true;
  {
    std::lock_guard lock(_state_mutex);
    _listen_settled = true;
    _listen_result = std::move(listening);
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

StartResult ServerRunner::wait_until_listening(std::chrono::milliseconds limit) {
  std::unique_lock lock(_state_mutex);
  if (!_state_changed.wait_for(lock, limit, [this] { return _listen_settled; }))
    return {fmt::format("the line server did not start listening within {} ms", limit.count())};
  return _listen_result;
}

bool ServerRunner::wait_until_finished(std::chrono::milliseconds limit) {
  std::unique_lock lock(_state_mutex);
  return _state_changed.wait_for(lock, limit, [this] { return _run_returned; });
}

void ServerRunner::request_stop() {
  _done = true;
  _connected = false;
  std::vector<std::shared_ptr<ServerConnection>> to_close;
  {
    std::lock_guard lock(_connection_mutex);
    if (_reader.connection()) to_close.push_back(_reader.connection());
    for (auto& released : _released)
      if (auto connection = released.lock()) to_close.push_back(std::move(connection));
    _released.clear();
  }
  for (auto& connection : to_close) connection->close();
  if (auto listener = _listener.load()) listener->shutdown_both();
}

void ServerRunner::close_connection() {
  ClientLink reader;
  {
    std::lock_guard lock(_connection_mutex);
    std::swap(reader, _reader);
  }
  if (reader.connection()) {
    if (_connected) _log("still connected, shutting down socket");
    // Answers still to come for this connection are dropped: the client has gone.
    reader.connection()->close();
    _log("connection closed");
  }
  _connected = false;
}

// The client half-closed: nothing more is read, but answers to its lines may still be written.
// The connection closes by itself once they are (see ServerConnection).
void ServerRunner::_release_reader() {
  ClientLink reader;
  {
    std::lock_guard lock(_connection_mutex);
    std::swap(reader, _reader);
    std::erase_if(_released, [](const auto& released) { return released.expired(); });
    if (reader.connection()) _released.push_back(reader.connection());
  }
  _connected = false;
}

void ServerRunner::close_listener() {
  if (auto listener = _listener.exchange(nullptr)) listener->shutdown_both();
}

void ServerRunner::send(std::string_view line) { _current().send(line); }

ClientLink ServerRunner::_current() const {
  std::lock_guard lock(_connection_mutex);
  return _reader;
}

StartResult ServerRunner::_listen(const std::string& ip_address, int ip_port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int error = fd < 0 ? errno : 0;
  auto listener = fd >= 0 ? std::make_shared<SocketHandle>(fd) : nullptr;
  if (listener) {
    int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  }
  _log("starting server socket with listen");
  auto address = ipv4_address(ip_address, ip_port);
  std::string why;
  if (!listener)
    why = error_text(error);
  else if (!address)
    why = "not an IPv4 address and port";
  else if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
           ::listen(fd, Constants::listen_backlog) != 0)
    why = error_text(errno);
  if (!why.empty()) {
    _log(fmt::format("listen failed on {}:{}, exiting thread", ip_address, ip_port));
    return {fmt::format("cannot listen on {}:{}: {}", ip_address, ip_port, why)};
  }
  _listener.store(std::move(listener));
  return {};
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
  _rx_start = _rx_end = 0;
  _line.clear();
  _line_invalid = false;
  {
    std::lock_guard lock(_connection_mutex);
    _reader = ServerConnection::open(fd, _settings);
  }
  _connected = true;
  _log(fmt::format("connection found via {}", address_text(peer)));
  return true;
}

void ServerRunner::_serve_connection() {
  while (_connected && !_done) {
    ClientLink link = _current();
    if (!link.connection()) break;
    Received received = _recv(*link.connection());
    if (received.line) _handle_line(*received.line, received.invalid, link);
  }
}

// Reads one line. Bytes are read in blocks; only bytes not looked at before are searched for
// the line feed, and what follows it stays for the next line.
ServerRunner::Received ServerRunner::_recv(const ServerConnection& connection) {
  Received received;
  while (!_take_line(received)) {
    // Sized once: resizing a string fills the new part, which would cost a pass per block.
    if (_rx.size() != Constants::server_read_chunk) _rx.resize(Constants::server_read_chunk);
    _rx_start = _rx_end = 0;
    ssize_t count = ::recv(connection.fd(), _rx.data(), _rx.size(), 0);
    int error = errno;
    if (count > 0) _rx_end = static_cast<std::size_t>(count);
    if (count > 0) continue;
    if (count < 0 && error == EINTR) continue;
    if (count == 0) {
      // End of stream: the client sends nothing more, but may still read the answer to its
      // last line. When the server is stopping, the end is its own shut-down.
      if (!_done) _log("recv(): connection closed by client");
      _release_reader();
    } else {
      // A reset (or any other failure) ends this connection only; the next client is served.
      _log("recv(): socket excp occurred");
      if (!_done && !connection.is_closed())
        _settings->notice(
            fmt::format("connection {} closed: recv(): {}", connection.id(), error_text(error)));
      close_connection();
    }
    _connected = false;
    received.invalid = true;
    break;
  }
  _log_received(received);
  return received;
}

// Moves the buffered bytes up to the next line feed into the line; true when the line is whole.
bool ServerRunner::_take_line(Received& received) {
  std::string_view rest(_rx.data() + _rx_start, _rx_end - _rx_start);
  auto end = rest.find('\n');
  _append_bytes(_line, rest.substr(0, end), _line_invalid);
  if (end == std::string_view::npos) {
    _rx_start = _rx_end;
    return false;
  }
  _rx_start += end + 1;
  received.line = std::move(_line);
  received.invalid = _line_invalid;
  _line.clear();
  _line_invalid = false;
  return true;
}

// Each byte is decoded alone: 7-bit bytes are characters, bytes from 0x80 up are dropped.
void ServerRunner::_append_bytes(std::string& line, std::string_view bytes, bool& invalid) const {
  std::size_t high = first_high_byte(bytes);
  line.append(bytes.substr(0, high));
  for (std::size_t at = high; at < bytes.size(); ++at) {
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      line.push_back(static_cast<char>(byte));
      continue;
    }
    invalid = true;
    _log(fmt::format("recv: decode excp occurred on byte: 0x{:02X}", byte));
  }
}

void ServerRunner::_log_received(const Received& received) const {
  if (!_settings->verbose()) return;
  if (received.line)
    _log(fmt::format("rx: {}", trimmed(*received.line)));
  else
    _log(fmt::format("rx: None is_invalid:{}", received.invalid ? "True" : "False"));
}

void ServerRunner::_handle_line(const std::string& line, bool invalid, const ClientLink& link) {
  if (line == "ping") {
    link.send("pong");
  } else if (line == "disconnect") {
    close_connection();
  } else if (line == "shutdown") {
    close_connection();
    _done = true;
  } else {
    _call_callback(line, invalid, link);
  }
}

// An exception from the owner's callback is logged; it must not end the runner thread.
void ServerRunner::_call_callback(const std::string& line, bool invalid, const ClientLink& link) {
  auto callback = _settings->callback();
  if (!callback) {
    _log("ERR  callback is not set");
    return;
  }
  try {
    (*callback)(line, invalid, link);
  } catch (const std::exception& error) {
    _log(fmt::format("callback excp: {}", error.what()));
  } catch (...) {
    _log("callback excp: unknown exception");
  }
}

}  // namespace tersel
