#include "server_connection.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <utility>

namespace tersel {
namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t next_connection_id() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

ServerConnection::ServerConnection(int fd, std::shared_ptr<ServerSettings> settings)
    : _id(next_connection_id()), _socket(fd), _settings(std::move(settings)) {}

ServerConnection::~ServerConnection() = default;

ClientLink ServerConnection::open(int fd, std::shared_ptr<ServerSettings> settings) {
  std::shared_ptr<ServerConnection> connection(new ServerConnection(fd, std::move(settings)));
  ClientLink reader(connection);
  // Detached: the thread owns a reference, so the connection lives until it has written its
  // last line; the owner never waits for a client that does not read.
  std::thread([connection] { connection->_write_loop(); }).detach();
  return reader;
}

bool ServerConnection::send(std::string_view line) {
  if (is_closed()) return false;
  if (_settings->verbose()) _log(fmt::format("tx: {}", line));
  {
    std::lock_guard lock(_mutex);
    if (_closed) return false;
    std::size_t done = 0;  // of the line and its line feed
    if (_queue.empty() && !_writer_busy) {
      // Nothing is waiting to go before this line: what the socket takes at once is written
      // here, straight from the caller's text; only the rest is copied for the writer.
      done = _write_what_fits(line);
      if (done > line.size()) return true;
    }
    std::string rest;
    rest.reserve(line.size() - done + 1);
    rest.append(line.substr(done));
    rest.push_back('\n');
    _queue.push_back(std::move(rest));
  }
  _changed.notify_all();
  return true;
}

// Writes without waiting as much of line and its line feed as the socket takes; the number
// of bytes written (line.size() + 1 for all). An error leaves the rest to the writer thread,
// which meets it again and reports it.
std::size_t ServerConnection::_write_what_fits(std::string_view line) {
  static const char line_feed = '\n';
  std::size_t done = 0;
  while (done <= line.size()) {
    iovec parts[2];
    int count = 0;
    if (done < line.size())
      parts[count++] = {const_cast<char*>(line.data()) + done, line.size() - done};
    parts[count++] = {const_cast<char*>(&line_feed), 1};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = static_cast<std::size_t>(count);
    ssize_t sent = ::sendmsg(fd(), &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    break;
  }
  return done;
}

void ServerConnection::close() {
  {
    std::lock_guard lock(_mutex);
    _close_locked();
  }
  _changed.notify_all();
}

bool ServerConnection::is_closed() const {
  std::lock_guard lock(_mutex);
  return _closed;
}

void ServerConnection::add_holder() {
  std::lock_guard lock(_mutex);
  ++_holders;
}

// Only the last holder's going concerns the writer: waking it for every other one would cost
// each answered line two thread switches.
void ServerConnection::drop_holder() {
  bool last;
  {
    std::lock_guard lock(_mutex);
    last = --_holders == 0;
  }
  if (last) _changed.notify_all();
}

void ServerConnection::_close_locked() {
  if (_closed) return;
  _closed = true;
  _queue.clear();
  _socket.shutdown_both();
}

// Writes queued lines in order until the connection is closed, or until no holder is left
// and everything queued is written; then the connection is closed.
void ServerConnection::_write_loop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _changed.wait(lock, [this] { return _closed || !_queue.empty() || _holders == 0; });
    if (_closed) return;
    if (_queue.empty()) {
      _close_locked();
      return;
    }
    std::string line = std::move(_queue.front());
    _queue.pop_front();
    _writer_busy = true;
    lock.unlock();
    bool written = _write_line(line);
    lock.lock();
    _writer_busy = false;
    if (!written) {
      _close_locked();
      return;
    }
  }
}

// Writes one whole line, waiting at most the send time-out for the client to take it. The
// limit is on the whole line, not on each byte: the system goes on taking a trickle of bytes
// now and then into the buffers of a client that reads nothing.
bool ServerConnection::_write_line(const std::string& line) {
  auto limit = _settings->send_timeout();
  auto deadline = Clock::now() + limit;
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t sent =
        ::send(fd(), line.data() + done, line.size() - done, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
      continue;
    }
    int error = errno;
    if (sent < 0 && error == EINTR) continue;
    if (sent < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left <= std::chrono::milliseconds::zero()) {
        _settings->notice(
            fmt::format("connection {} closed: the client did not read an answer within {} ms", _id,
                        limit.count()));
        return false;
      }
      pollfd waiting{fd(), POLLOUT, 0};
      ::poll(&waiting, 1, static_cast<int>(left.count()));
      if (is_closed()) return false;
      continue;
    }
    if (!is_closed())
      _settings->notice(fmt::format("connection {} closed: send(): {}", _id, error_text(error)));
    return false;
  }
  return true;
}

ClientLink::ClientLink(std::shared_ptr<ServerConnection> connection)
    : _connection(std::move(connection)) {
  if (_connection) _connection->add_holder();
}

ClientLink::ClientLink(const ClientLink& other) : ClientLink(other._connection) {}

ClientLink::ClientLink(ClientLink&& other) noexcept : _connection(std::move(other._connection)) {}

ClientLink& ClientLink::operator=(ClientLink other) noexcept {
  std::swap(_connection, other._connection);
  return *this;
}

ClientLink::~ClientLink() {
  if (_connection) _connection->drop_holder();
}

bool ClientLink::send(std::string_view line) const {
  return _connection && _connection->send(line);
}

}  // namespace tersel
