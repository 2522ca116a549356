/*
 * Writes lines to a TCP socket and prepares the IPv4 addresses and options such sockets use.
 * send_line holds the write lock until the whole line is out, and after a partial write skip_sent
 * advances the buffers so the next sendmsg resumes at the first unsent byte. Failures come back as
 * errno values or an empty optional.
 */
#include "socket_handle.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tersel {
namespace {

// Moves the start of the message's buffers past `count` bytes already written.
void skip_sent(msghdr& message, std::size_t count) {
  while (count > 0 && message.msg_iovlen > 0) {
    // With "hello" and its line feed, a count of 3 leaves "lo"; a count of 5 drops the text,
    // leaving the line feed first.
    iovec& first = message.msg_iov[0];
    std::size_t step = count < first.iov_len ? count : first.iov_len;
    first.iov_base = static_cast<char*>(first.iov_base) + step;
    first.iov_len -= step;
    count -= step;
    if (first.iov_len == 0) {
      ++message.msg_iov;
      --message.msg_iovlen;
    }
  }
}

}  // namespace

SocketHandle::~SocketHandle() {
  if (_fd >= 0) ::close(_fd);
}

int SocketHandle::send_line(std::string_view text) {
  static const char line_feed = '\n';
  // The text and its line feed go out in one call, so a short line is one segment.
  iovec parts[2] = {{const_cast<char*>(text.data()), text.size()},
                    {const_cast<char*>(&line_feed), 1}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  std::lock_guard lock(_write_mutex);
  // The line feed is the last part, so its length reaches zero only when everything is sent, even
  // for empty text.
  while (parts[1].iov_len > 0) {
    ssize_t sent = ::sendmsg(_fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      // Part of the line may already be out, so TerselClient::send drops the connection on any
      // error.
      return errno;
    }
    skip_sent(message, static_cast<std::size_t>(sent));
  }
  return 0;
}

// Takes no lock, so it can wake a send_line blocked while holding it.
void SocketHandle::shutdown_both() noexcept { ::shutdown(_fd, SHUT_RDWR); }

std::string error_text(int error_number) { return std::strerror(error_number); }

std::optional<sockaddr_in> ipv4_address(const std::string& ip_address, int ip_port) {
  if (ip_port < 0 || ip_port > 65535) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(ip_port));
  if (::inet_pton(AF_INET, ip_address.c_str(), &address.sin_addr) != 1) return std::nullopt;
  return address;
}

std::string address_text(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

int set_io_timeout(int fd, std::chrono::milliseconds timeout) {
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  // 1500 ms becomes 1 s and 500000 µs.
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) != 0) return errno;
  if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) return errno;
  return 0;
}

void set_no_delay(int fd) {
  int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace tersel
