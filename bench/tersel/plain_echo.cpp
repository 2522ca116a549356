/*
 * Answers newline-ended requests over loopback TCP with bare socket calls, as a baseline for the
 * line protocol. The server's constructor opens the port and starts a thread that serves one
 * client until that client disconnects. A client sends a line, then reads one back; both ends keep
 * bytes past a line feed for the next line. Destroy the client before the server, whose destructor
 * waits for that thread.
 */
#include "plain_echo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tersel::bench {
namespace {

constexpr std::size_t chunk = 64 * 1024;

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// As the line protocol does: without it, Nagle's algorithm and delayed acknowledgements
// sometimes hold the tail of a reply back, which would flatter the line protocol.
void set_no_delay(int fd) {
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error return instead of a SIGPIPE that would end the process.
    ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent <= 0) throw std::runtime_error("plain send failed");
    done += static_cast<std::size_t>(sent);
  }
}

}  // namespace

PlainEchoServer::PlainEchoServer(std::string big_line) : _big_line(std::move(big_line)) {
  _big_line.push_back('\n');
  _listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system pick a free port, which getsockname reads back below.
  auto address = loopback(0);
  socklen_t size = sizeof address;
  if (::bind(_listen_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(_listen_fd, 1) != 0)
    throw std::runtime_error("plain listen failed");
  ::getsockname(_listen_fd, reinterpret_cast<sockaddr*>(&address), &size);
  _port = ntohs(address.sin_port);
  // Started last, since the thread uses the listening socket and _big_line.
  _thread = std::thread([this] { _serve(); });
}

PlainEchoServer::~PlainEchoServer() {
  ::shutdown(_listen_fd, SHUT_RDWR);
  // Joined before the close, so the descriptor stays valid while the thread may still be in
  // accept.
  _thread.join();
  ::close(_listen_fd);
}

void PlainEchoServer::_serve() {
  int fd = ::accept(_listen_fd, nullptr, nullptr);
  if (fd < 0) return;
  set_no_delay(fd);
  std::string pending;
  char buffer[4096];
  for (;;) {
    ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
    if (count <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(count));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      // The whole line must match: "big" gets the big line, while "bigger" or an empty line gets
      // pong.
      bool big = pending.compare(0, end, "big") == 0;
      pending.erase(0, end + 1);
      static const std::string pong = "pong\n";
      write_all(fd, big ? _big_line : pong);
    }
  }
  ::close(fd);
}

PlainClient::PlainClient(int port) {
  _fd = ::socket(AF_INET, SOCK_STREAM, 0);
  auto address = loopback(port);
  if (::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("plain connect failed");
  set_no_delay(_fd);
}

PlainClient::~PlainClient() { ::close(_fd); }

void PlainClient::send_line(const std::string& line) { write_all(_fd, line + "\n"); }

// Returns the line's length without its line feed and discards the text, so "pong\n" gives 4.
std::size_t PlainClient::recv_line() {
  std::size_t scanned = 0;
  for (;;) {
    auto end = _buffer.find('\n', scanned);
    if (end != std::string::npos) {
      _buffer.erase(0, end + 1);
      return end;
    }
    // Only new bytes are searched next: after 65,536 bytes without a line feed, the search resumes
    // at 65,536, which keeps a long line's cost linear.
    scanned = _buffer.size();
    std::size_t kept = _buffer.size();
    _buffer.resize(kept + chunk);
    ssize_t count = ::recv(_fd, _buffer.data() + kept, chunk, 0);
    if (count <= 0) throw std::runtime_error("plain recv failed");
    // Trims the unfilled part of the chunk, so that the next recv appends directly after the real
    // data.
    _buffer.resize(kept + static_cast<std::size_t>(count));
  }
}

}  // namespace tersel::bench
