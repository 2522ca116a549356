/*
 * Drives real loopback sockets for the tests and passes what arrives on other threads back to the
 * test thread. Reads poll before they block, so silence ends as an empty optional or false instead
 * of a hang. FakeServer accepts on its own thread, answers the first line and only then hands the
 * connection over through a guarded deque. The recorders carry callback calls across threads in
 * the same way, with a mutex and a condition variable.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tersel::testing {
namespace {

// Port 0, which FakeServer passes, lets the system pick a free port at bind.
sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int bound_port(int fd) {
  sockaddr_in address{};
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  return ntohs(address.sin_port);
}

// True means that the next recv or accept has something to report, which may be an end of stream
// or an error and not only data.
bool readable(int fd, milliseconds limit) {
  pollfd waiting{fd, POLLIN, 0};
  return ::poll(&waiting, 1, static_cast<int>(limit.count())) > 0;
}

}  // namespace

RawConnection::~RawConnection() { close(); }

RawConnection RawConnection::to_port(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  auto address = loopback(port);
  // On failure fd becomes -1, so ok() is false and the destructor closes nothing.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    fd = -1;
  }
  return RawConnection(fd);
}

void RawConnection::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // peer into an error where SIGPIPE would end the test process.
    ssize_t sent = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) throw std::runtime_error("RawConnection::write failed");
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

std::optional<std::string> RawConnection::read_line(milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  std::string line;
  for (;;) {
    // Worked out anew for each byte, so `limit` bounds the whole line.
    auto left =
        std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !readable(_fd, left)) return std::nullopt;
    char byte = 0;
    // Reading single bytes leaves whatever follows the line feed in the socket for the next call.
    // A part line is dropped when the peer closes or time runs out.
    if (::recv(_fd, &byte, 1, 0) != 1) return std::nullopt;
    if (byte == '\n') return line;
    line.push_back(byte);
  }
}

bool RawConnection::peer_closes(milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[256];
  while (std::chrono::steady_clock::now() < deadline) {
    // Polls in steps of 50 ms, so the result can come up to about 50 ms after `limit`.
    if (!readable(_fd, milliseconds(50))) continue;
    // Bytes that still arrive are thrown away. Both an end of stream (0) and an error such as a
    // reset (-1) count as closed.
    ssize_t count = ::recv(_fd, buffer, sizeof buffer, 0);
    if (count <= 0) return true;
  }
  return false;
}

void RawConnection::half_close() { ::shutdown(_fd, SHUT_WR); }

void RawConnection::reset() {
  // Lingering for zero seconds makes close() drop unsent data and send a reset.
  linger abortive{1, 0};
  ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
  close();
}

void RawConnection::close() {
  // The -1 set below makes a second close, such as the destructor's, do nothing.
  if (_fd >= 0) ::close(_fd);
  _fd = -1;
}

FakeServer::FakeServer(std::string greeting, int clients) : _greeting(std::move(greeting)) {
  _listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  auto address = loopback(0);
  ::bind(_listen_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(_listen_fd, 4);
  _port = bound_port(_listen_fd);
  _thread = std::thread([this, clients] { _serve(clients); });
}

FakeServer::~FakeServer() {
  ::shutdown(_listen_fd, SHUT_RDWR);
  // Joined before the descriptor is closed, so the thread cannot use a number the system has given
  // to something else.
  _thread.join();
  ::close(_listen_fd);
}

void FakeServer::_serve(int clients) {
  for (int n = 0; n < clients; ++n) {
    if (!readable(_listen_fd, milliseconds(5000))) return;
    int fd = ::accept(_listen_fd, nullptr, nullptr);
    if (fd < 0) return;
    RawConnection client(fd);
    auto first = client.read_line();
    {
      // Recorded before the answer, so a client that has its answer finds its line here.
      std::lock_guard lock(_mutex);
      _first_lines.push_back(first.value_or("<none>"));
    }
    if (first) client.write(_greeting + "\n");
    // Handed over only after the greeting is written, so this thread and the test do not use the
    // connection at the same time. A client that sent no line is handed over too, without a
    // greeting.
    std::lock_guard lock(_mutex);
    _clients.push_back(std::move(client));
    _changed.notify_all();
  }
}

RawConnection& FakeServer::client(std::size_t n) {
  std::unique_lock lock(_mutex);
  _changed.wait_for(lock, milliseconds(3000), [&] { return _clients.size() > n; });
  return _clients.size() > n ? _clients[n] : _none;
}

std::vector<std::string> FakeServer::first_lines() {
  std::lock_guard lock(_mutex);
  return _first_lines;
}

LineCallback LineRecorder::callback() {
  // The callback holds a plain pointer to the recorder, which must outlive its use.
  return [this](const std::string& line, bool invalid) {
    std::lock_guard lock(_mutex);
    _calls.emplace_back(line, invalid);
    _changed.notify_all();
  };
}

bool LineRecorder::wait_for(std::size_t count, milliseconds limit) {
  std::unique_lock lock(_mutex);
  return _changed.wait_for(lock, limit, [&] { return _calls.size() >= count; });
}

std::vector<LineRecorder::Call> LineRecorder::calls() {
  std::lock_guard lock(_mutex);
  return _calls;
}

void LineRecorder::clear() {
  std::lock_guard lock(_mutex);
  _calls.clear();
}

LinkedLineCallback LinkRecorder::callback() {
  return [this](const std::string& line, bool, const ClientLink& from) {
    std::lock_guard lock(_mutex);
    _lines.emplace_back(line, from);
    _changed.notify_all();
  };
}

std::optional<std::pair<std::string, ClientLink>> LinkRecorder::line(std::size_t n,
                                                                     milliseconds limit) {
  std::unique_lock lock(_mutex);
  if (!_changed.wait_for(lock, limit, [&] { return _lines.size() > n; })) return std::nullopt;
  // The caller gets a copy of the link, so clear() alone does not let go of it.
  return _lines[n];
}

void LinkRecorder::clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
}

}  // namespace tersel::testing
