// A bare TCP line client for the command server's tests: it writes raw bytes (so tests
// can send what a well-behaved driver never would) and collects every received line on a
// reader thread, so the test's thread stays free to run the Tk event loop.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "test_support/free_port.h"

namespace gantrel::testing {

using test_support::free_port;

class LineClient {
 public:
  ~LineClient() { close(); }

  // Tries for about two seconds; true once connected. A client that is not `reading` never
  // reads its socket (and asks for a small receive buffer), as a driver that stopped reading.
  bool connect(int port, bool reading = true) {
    for (int attempt = 0; attempt < 40; ++attempt) {
      _fd = ::socket(AF_INET, SOCK_STREAM, 0);
      if (!reading) {
        int small = 4096;
        ::setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
      }
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<uint16_t>(port));
      if (::connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        if (reading) _reader = std::thread([this] { _read_lines(); });
        return true;
      }
      ::close(_fd);
      _fd = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Writes text followed by a line feed.
  void send_line(const std::string& text) {
    std::string data = text + "\n";
    ::send(_fd, data.data(), data.size(), MSG_NOSIGNAL);
  }

  // The oldest line not yet taken, if one has arrived.
  std::optional<std::string> take() { return wait_take(std::chrono::milliseconds(0)); }

  // The oldest line not yet taken, waiting up to timeout for one to arrive.
  std::optional<std::string> wait_take(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(_mutex);
    if (!_arrived.wait_for(lock, timeout, [&] { return !_lines.empty(); })) return std::nullopt;
    std::string line = std::move(_lines.front());
    _lines.pop_front();
    return line;
  }

  // True once the server has closed the connection (the reader saw its end).
  bool ended() const { return _ended.load(); }

  // Ends the sending direction only; answers can still be read.
  void half_close() { ::shutdown(_fd, SHUT_WR); }
  // Closes at once, with a reset instead of an orderly end (SO_LINGER 0).
  void reset() {
    linger abortive{1, 0};
    ::setsockopt(_fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    close_silently();
  }
  // Closes without saying "disconnect".
  void close_silently() {
    if (_fd >= 0) ::shutdown(_fd, SHUT_RD);
    if (_reader.joinable()) _reader.join();
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
  }

  void close() {
    if (_fd >= 0) {
      send_line("disconnect");
      ::shutdown(_fd, SHUT_RDWR);
    }
    if (_reader.joinable()) _reader.join();
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
  }

 private:
  void _read_lines() {
    std::string line;
    char buffer[65536];
    ssize_t count;
    while ((count = ::recv(_fd, buffer, sizeof buffer, 0)) > 0) {
      for (ssize_t i = 0; i < count; ++i) {
        if (buffer[i] != '\n') {
          line.push_back(buffer[i]);
          continue;
        }
        {
          std::lock_guard<std::mutex> lock(_mutex);
          _lines.push_back(std::move(line));
        }
        _arrived.notify_all();
        line.clear();
      }
    }
    _ended = true;
  }

  int _fd = -1;
  std::atomic<bool> _ended{false};
  std::thread _reader;
  std::mutex _mutex;
  std::condition_variable _arrived;
  std::deque<std::string> _lines;
};

}  // namespace gantrel::testing
