/*
 * Runs a small line server on a thread of its own while the test drives the harness from another.
 * The thread accepts a client, gathers its bytes into lines and passes each to `_handle_line`,
 * which records it and sends what the handler returns. Handler, recorded lines and farewell are
 * shared between the threads under `_mutex`; the counters and the stop flag are atomic. The
 * thread's waits are short polls, so the destructor can end it by setting the flag.
 */
#include "fake_program.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace gantrel::testing {

namespace {

// Waits up to 50 ms for `fd` to become readable, so the serving thread sees a stop soon.
bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // A hang-up also counts as readable; the `recv` that follows then reports the end.
  return ::poll(&p, 1, 50) > 0;
}

// MSG_NOSIGNAL keeps a client that has already closed from ending the test process with SIGPIPE.
void send_line(int fd, const std::string& line) {
  std::string out = line + "\n";
  (void)::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
}

}  // namespace

FakeProgram::FakeProgram() {
  _listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;  // any free port
  socklen_t len = sizeof addr;
  // After binding to port 0, `getsockname` tells which port the system chose. The socket already
  // listens when the constructor returns, so a client may connect before the thread first accepts.
  if (_listen_fd < 0 || ::bind(_listen_fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
      ::listen(_listen_fd, 4) != 0 ||
      ::getsockname(_listen_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("fake program: cannot listen");
  _port = ntohs(addr.sin_port);
  _thread = std::thread([this] { _serve(); });
}

FakeProgram::~FakeProgram() {
  // The thread sees the flag after at most one 50 ms poll. Joining comes before closing, so the
  // descriptor is not closed under it.
  _stop = true;
  _thread.join();
  ::close(_listen_fd);
}

void FakeProgram::set_handler(Handler handler) {
  std::lock_guard lock(_mutex);
  _handler = std::move(handler);
}

std::vector<std::string> FakeProgram::lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

std::vector<FakeProgram::Json> FakeProgram::commands() const {
  std::vector<Json> out;
  for (const std::string& line : lines()) {
    // With `false` as the third argument, bad JSON gives a discarded value instead of an
    // exception.
    Json cmd = Json::parse(line, nullptr, false);
    if (!cmd.is_discarded()) out.push_back(std::move(cmd));
  }
  return out;
}

void FakeProgram::_serve() {
  while (!_stop) {
    if (!readable(_listen_fd)) continue;
    int fd = ::accept(_listen_fd, nullptr, nullptr);
    if (fd < 0) continue;
    ++_connections;
    // Blocks until this client leaves; another one waits in the listen queue meanwhile.
    _serve_client(fd);
    ::close(fd);
  }
}

void FakeProgram::_serve_client(int fd) {
  std::string line;
  while (!_stop) {
    if (!readable(fd)) continue;
    char byte = 0;
    if (::recv(fd, &byte, 1, 0) != 1) return;  // the client went away
    if (byte != '\n') {
      line += byte;
      continue;
    }
    // A farewell is kept apart from the recorded lines. "shutdown" too ends only the connection,
    // not the server.
    if (line == "disconnect" || line == "shutdown") {
      std::lock_guard<std::mutex> lock(_mutex);
      _goodbye = line;
      return;
    }
    _handle_line(fd, line);
    line.clear();
  }
}

std::string FakeProgram::goodbye() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _goodbye;
}

void FakeProgram::_handle_line(int fd, const std::string& line) {
  if (line == "ping") {
    ++_pings;
    send_line(fd, "pong");
    return;
  }
  Handler handler;
  {
    // Recording comes before answering, so a test that has its answer also finds the command in
    // `lines()`. The handler is copied and runs outside the lock, so it may itself call `lines()`
    // or `set_handler`.
    std::lock_guard lock(_mutex);
    _lines.push_back(line);
    handler = _handler;
  }
  Json cmd = Json::parse(line, nullptr, false);
  if (!handler || cmd.is_discarded()) return;
  std::optional<Json> answer = handler(cmd);
  if (!answer) return;
  send_line(fd, answer->is_string() ? answer->get<std::string>() : answer->dump());
}

}  // namespace gantrel::testing
