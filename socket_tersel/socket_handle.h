#pragma once

#include <netinet/in.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tersel {

// Owns one socket descriptor and closes it when destroyed. Whole lines are written under a
// lock, so lines written by two threads never interleave. shutdown_both() may be called from
// any thread: it wakes a thread blocked reading or accepting on the socket, while the
// descriptor stays valid (and is not reused) until the last owner lets go of the handle.
class SocketHandle {
 public:
  explicit SocketHandle(int fd) noexcept : _fd(fd) {}
  ~SocketHandle();
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;

  int fd() const noexcept { return _fd; }

  // Writes `text` followed by one line feed, whole; returns 0 on success, else the errno of
  // the failed write. Never raises SIGPIPE: a vanished peer is an EPIPE result.
  int send_line(std::string_view text);

  // Shuts both directions down; errors (a peer that is gone already) are ignored.
  void shutdown_both() noexcept;

 private:
  int _fd;
  std::mutex _write_mutex;
};

// Text of an errno value, for log lines.
std::string error_text(int error_number);

// The IPv4 socket address of a dotted address and a port, or none when either is invalid.
std::optional<sockaddr_in> ipv4_address(const std::string& ip_address, int ip_port);

// "{address}:{port}" of a peer address.
std::string address_text(const sockaddr_in& address);

// Sets SO_RCVTIMEO and SO_SNDTIMEO; returns 0 or errno.
int set_io_timeout(int fd, std::chrono::milliseconds timeout);

// Turns Nagle's algorithm off: every line is written whole, so nothing is gained by waiting.
void set_no_delay(int fd);

}  // namespace tersel
