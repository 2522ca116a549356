#include "tersel_client.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

#include "socket_handle.h"
#include "socket_tersel/constants_version.h"
#include "tersel_log.h"
#include "utf8_text.h"

namespace tersel {
namespace {

using Clock = std::chrono::steady_clock;

std::string_view send_error_text(int error) {
  switch (error) {
    case ECONNRESET:
      return "ConnectionResetError";
    case ECONNABORTED:
      return "ConnectionAbortedError";
    case EPIPE:
      return "BrokenPipeError";
    default:
      return {};
  }
}

// Milliseconds to wait for one read: what is left of the call, at most the single-read time-out.
int read_wait_ms(Clock::duration remaining) {
  auto wait = std::min<Clock::duration>(remaining, Constants::client_io_timeout);
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
}

// Connects without blocking for longer than `timeout` seconds: a server whose listen queue is
// full, or a host that does not answer, would otherwise hold the caller for the system's
// retries (many seconds).
bool connect_within(int fd, const sockaddr_in& address, double timeout) {
  int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (result != 0 && errno == EINPROGRESS) {
    std::chrono::duration<double, std::milli> wait =
        std::chrono::duration<double>(timeout > 0 ? timeout : 0);
    pollfd waiting{fd, POLLOUT, 0};
    int ready;
    do {
      ready = ::poll(&waiting, 1, static_cast<int>(std::ceil(wait.count())));
    } while (ready < 0 && errno == EINTR);
    int error = 0;
    socklen_t size = sizeof error;
    result = ready > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0
                 ? 0
                 : -1;
  }
  return result == 0 && ::fcntl(fd, F_SETFL, flags) == 0;
}

}  // namespace

TerselClient::TerselClient() = default;
TerselClient::~TerselClient() = default;

std::string_view TerselClient::version() { return ConstantsVersion::version; }

bool TerselClient::init(std::optional<std::string> ip_address, std::optional<int> ip_port,
                        std::optional<vorlec::VorlecLogger*> logger, std::optional<bool> verbose) {
  if (ip_address) _ip_address = std::move(ip_address);
  if (ip_port) _ip_port = ip_port;
  if (logger) _logger = *logger;
  if (verbose) _verbose = *verbose;
  if (!_ip_address) _log("ERR  ip address is not set");
  if (!_ip_port) _log("ERR  ip port is not set");
  return _ip_address && _ip_port;
}

bool TerselClient::connect(std::optional<double> timeout) {
  if (_socket) disconnect();
  if (_open_socket(timeout.value_or(Constants::client_recv_timeout_s))) send("ping");
  if (!_socket) {
    _log(fmt::format("ERR connection failed on {}", _where()));
    return false;
  }
  // A server that answers anything else leaves the socket open and connected() false.
  if (recv() == "pong") {
    _connected = true;
    _log(fmt::format("connected on {}", _where()));
  }
  return _connected;
}

void TerselClient::send(const std::string& cmd) {
  if (!_socket) return;
  int error = _socket->send_line(cmd);
  if (error == 0) return;
  auto name = send_error_text(error);
  if (!name.empty())
    _log(fmt::format("send(): {} occurred", name));
  else
    _log(fmt::format("send(): socket exception occurred: {}", error_text(error)));
  // The line may be half written: the connection can no longer be trusted.
  _drop_connection();
}

std::optional<std::string> TerselClient::recv(double timeout) {
  if (!(timeout > 0)) timeout = 0;
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(timeout));
  for (;;) {
    if (auto line = _take_buffered_line()) return line;
    if (!_socket) {
      _log("recv(): socket is None");
      break;
    }
    auto remaining = deadline - Clock::now();
    if (remaining <= Clock::duration::zero()) break;
    auto result = _read_some(read_wait_ms(remaining));
    if (result == ReadResult::ended || result == ReadResult::failed) break;
  }
  return _take_rest();
}

void TerselClient::disconnect() {
  send("disconnect");
  _disconnect_from_server();
}

void TerselClient::shutdown() {
  send("shutdown");
  _disconnect_from_server();
}

void TerselClient::term() { _disconnect_from_server(); }

bool TerselClient::connected() const { return _socket && _connected; }

bool TerselClient::_open_socket(double timeout) {
  _drop_connection();
  auto address = ipv4_address(_ip_address.value_or(""), _ip_port.value_or(-1));
  if (!address) return false;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  auto socket = std::make_unique<SocketHandle>(fd);
  if (!connect_within(fd, *address, timeout)) return false;
  if (set_io_timeout(fd, Constants::client_io_timeout) != 0) return false;
  set_no_delay(fd);
  _socket = std::move(socket);
  return true;
}

// The next complete line from the buffer, if one is there.
std::optional<std::string> TerselClient::_take_buffered_line() {
  auto line = _rx.take_line();
  if (!line) return std::nullopt;
  return clean_text(std::move(*line), _rx.last_line_ascii());
}

// Whatever part of a line has come, or none when nothing has.
std::optional<std::string> TerselClient::_take_rest() {
  auto rest = _rx.take_rest();
  if (!rest) return std::nullopt;
  return clean_text(std::move(*rest));
}

// Reads what has come, or waits up to wait_ms for it. Bytes already there are taken without
// a poll; each read fills the room the buffer makes ready for it (a read chunk at least), and
// the storage doubles as a long line grows, so a long line is seldom moved.
TerselClient::ReadResult TerselClient::_read_some(int wait_ms) {
  char* into = _rx.free_space(Constants::client_read_chunk);
  const std::size_t room = _rx.free_size();
  ssize_t count = ::recv(_socket->fd(), into, room, MSG_DONTWAIT);
  int error = errno;
  if (count < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
    int ready = 1;
    // A wait as long as the socket's own receive time-out needs no poll: the read itself waits.
    if (wait_ms < Constants::client_io_timeout.count()) {
      pollfd waiting{_socket->fd(), POLLIN, 0};
      ready = ::poll(&waiting, 1, wait_ms);
      if (ready == 0 || (ready < 0 && errno == EINTR)) return ReadResult::time_out;
    }
    count = ready < 0 ? -1 : ::recv(_socket->fd(), into, room, 0);
    error = errno;
  }
  if (count > 0) {
    _rx.commit(static_cast<std::size_t>(count));
    return ReadResult::data;
  }
  if (count == 0) {
    _log("recv(): connection closed by server");
    return ReadResult::ended;
  }
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) return ReadResult::time_out;
  _log(fmt::format("recv(): socket exception occurred: {}", error_text(error)));
  return ReadResult::failed;
}

void TerselClient::_drop_connection() {
  _socket.reset();
  _connected = false;
  _rx.clear();
}

void TerselClient::_disconnect_from_server() {
  if (!_socket) {
    _log("already disconnected from server");
  } else {
    if (_connected) _socket->shutdown_both();
    _socket.reset();
    _log("disconnected from server");
  }
  _drop_connection();
}

void TerselClient::_log(std::string_view message) const {
  write_log(_logger, _verbose, "tersel clnt: ", message);
}

std::string TerselClient::_where() const {
  return fmt::format("{}:{}", _ip_address.value_or(""),
                     _ip_port ? std::to_string(*_ip_port) : std::string());
}

}  // namespace tersel
