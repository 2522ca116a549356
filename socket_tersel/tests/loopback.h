#pragma once

// Helpers for tests over real loopback sockets: free ports, a raw byte-level client, a
// scripted fake server, and a thread-safe recorder of callback calls.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "server_connection.h"
#include "server_settings.h"
#include "test_support/free_port.h"

namespace tersel::testing {

using std::chrono::milliseconds;

using test_support::free_port;

// Polls `condition` until it holds or `limit` passes; returns its last value.
template <class Condition>
bool eventually(Condition condition, milliseconds limit = milliseconds(3000)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// One connected socket written and read byte for byte, with no protocol of its own.
class RawConnection {
 public:
  explicit RawConnection(int fd) : _fd(fd) {}
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Connects to 127.0.0.1:port; the result is not ok() when nothing listens.
  static RawConnection to_port(int port);

  bool ok() const { return _fd >= 0; }
  void write(std::string_view bytes);
  // The next line without its line feed, or none when `limit` passes or the peer closes first.
  std::optional<std::string> read_line(milliseconds limit = milliseconds(3000));
  // True when the peer closes the connection within `limit`.
  bool peer_closes(milliseconds limit = milliseconds(3000));
  // Ends the sending direction only (end of stream for the peer); reading goes on.
  void half_close();
  // Closes with a reset instead of an orderly end of stream.
  void reset();
  void close();

 private:
  int _fd;
};

// A listening socket on a free port, standing in for a line server. Each client it accepts is
// answered on its first line with `greeting` (on a thread of its own, so that a client can
// connect); after that the test reads and writes the client directly.
class FakeServer {
 public:
  explicit FakeServer(std::string greeting = "pong", int clients = 1);
  ~FakeServer();
  int port() const { return _port; }
  // The n-th accepted client, waiting for it at most 3 s; not ok() when none came.
  RawConnection& client(std::size_t n = 0);
  // The first line each client sent (normally "ping").
  std::vector<std::string> first_lines();

 private:
  void _serve(int clients);

  int _listen_fd = -1;
  int _port = 0;
  std::string _greeting;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<RawConnection> _clients;  // a deque keeps references valid
  std::vector<std::string> _first_lines;
  RawConnection _none{-1};
};

// Records callback calls from the runner thread and lets the test wait for them.
class LineRecorder {
 public:
  using Call = std::pair<std::string, bool>;
  LineCallback callback();
  bool wait_for(std::size_t count, milliseconds limit = milliseconds(3000));
  std::vector<Call> calls();
  void clear();

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<Call> _calls;
};

// Keeps every line with the link to its connection, for answering later from the test thread,
// as the program answers from its GUI thread.
class LinkRecorder {
 public:
  LinkedLineCallback callback();
  // The n-th line and its link, waiting for it at most `limit`; none when it did not come.
  std::optional<std::pair<std::string, ClientLink>> line(std::size_t n,
                                                         milliseconds limit = milliseconds(3000));
  // Drops every link kept, letting their connections close.
  void clear();

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<std::pair<std::string, ClientLink>> _lines;
};

}  // namespace tersel::testing
