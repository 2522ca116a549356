#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server_settings.h"
#include "socket_handle.h"
#include "socket_slot.h"

namespace tersel {

// One run of a TerselServer's background thread: it listens, accepts one client at a time,
// reads lines one byte at a time, answers the built-in commands and hands every other line to
// the callback. It holds the sockets and flags that the thread shares with the owner's thread.
// The thread keeps the runner alive through a shared_ptr, so a runner left behind by term() or
// replaced by a second start() never touches freed memory; each runner has its own done flag.
class ServerRunner {
 public:
  explicit ServerRunner(std::shared_ptr<ServerSettings> settings);
  ServerRunner(const ServerRunner&) = delete;
  ServerRunner& operator=(const ServerRunner&) = delete;

  // The thread's body; returns when the done flag is set and the connection is closed.
  void run();

  // Waits until run() is listening or has given up; true when it is listening.
  bool wait_until_listening(std::chrono::milliseconds limit);
  // Waits until run() has returned; true when it has.
  bool wait_until_finished(std::chrono::milliseconds limit);

  bool is_done() const { return _done.load(); }
  bool is_finished() const { return _finished.load(); }
  bool has_connection() const { return !_connection.empty(); }

  // Sets the done flag, clears the connected flag and shuts both sockets down, which wakes the
  // thread if it is blocked accepting or reading.
  void request_stop();
  // Closes the client connection, if any, and clears the connected flag.
  void close_connection();
  // Closes the listening socket, if any.
  void close_listener();

  // Writes `line` to the client; does nothing when no client is connected.
  void send(std::string_view line);

 private:
  struct Received {
    std::optional<std::string> line;  // none when the connection ended or failed
    bool invalid = false;
  };

  bool _listen(const std::string& ip_address, int ip_port);
  void _wait_for_connection();
  bool _accept_one(const SocketHandle& listener);
  void _serve_connection();
  Received _recv();
  void _append_byte(std::string& line, unsigned char byte, bool& invalid) const;
  void _log_received(const Received& received) const;
  void _handle_line(const std::string& line, bool invalid);
  void _call_callback(const std::string& line, bool invalid);
  void _log(std::string_view message) const { _settings->log(message); }

  std::shared_ptr<ServerSettings> _settings;
  SocketSlot _listener;
  SocketSlot _connection;
  std::atomic<bool> _done{false};
  std::atomic<bool> _connected{false};
  std::atomic<bool> _finished{false};

  std::mutex _state_mutex;
  std::condition_variable _state_changed;
  bool _listen_settled = false;  // guarded by _state_mutex
  bool _listening = false;       // guarded by _state_mutex
  bool _run_returned = false;    // guarded by _state_mutex
};

}  // namespace tersel
