#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server_connection.h"
#include "server_settings.h"
#include "socket_handle.h"
#include "socket_slot.h"
#include "start_result.h"

namespace tersel {

// One run of a TerselServer's background thread: it listens, accepts one client at a time,
// reads its lines in blocks, answers the built-in commands and hands every other line, with the
// link to its connection, to the callback. It holds the sockets and flags that the thread shares
// with the owner's thread. The thread keeps the runner alive through a shared_ptr, so a runner left
// behind by term() or replaced by a second start() never touches freed memory; each runner has its
// own done flag.
class ServerRunner {
 public:
  explicit ServerRunner(std::shared_ptr<ServerSettings> settings);
  ServerRunner(const ServerRunner&) = delete;
  ServerRunner& operator=(const ServerRunner&) = delete;

  // The thread's body; returns when the done flag is set and the connection is closed.
  void run();

  // Waits until run() is listening or has given up, at most `limit`; says which, with the
  // reason when it does not listen.
  StartResult wait_until_listening(std::chrono::milliseconds limit);
  // Waits until run() has returned; true when it has.
  bool wait_until_finished(std::chrono::milliseconds limit);

  bool is_done() const { return _done.load(); }
  bool is_finished() const { return _finished.load(); }
  bool has_connection() const { return _current().connection() != nullptr; }

  // Sets the done flag, clears the connected flag and shuts every socket down, which wakes the
  // thread if it is blocked accepting or reading; connections still open for an answer to a
  // client that half-closed are closed too.
  void request_stop();
  // Closes the client connection being served, if any, and clears the connected flag.
  void close_connection();
  // Closes the listening socket, if any.
  void close_listener();

  // Writes `line` to the client being served; does nothing when no client is connected.
  void send(std::string_view line);

 private:
  struct Received {
    std::optional<std::string> line;  // none when the connection ended or failed
    bool invalid = false;
  };

  StartResult _listen(const std::string& ip_address, int ip_port);
  void _wait_for_connection();
  bool _accept_one(const SocketHandle& listener);
  void _serve_connection();
  Received _recv(const ServerConnection& connection);
  bool _take_line(Received& received);
  void _append_bytes(std::string& line, std::string_view bytes, bool& invalid) const;
  void _log_received(const Received& received) const;
  void _handle_line(const std::string& line, bool invalid, const ClientLink& link);
  void _call_callback(const std::string& line, bool invalid, const ClientLink& link);
  void _release_reader();
  ClientLink _current() const;
  void _log(std::string_view message) const { _settings->log(message); }

  std::shared_ptr<ServerSettings> _settings;
  SocketSlot _listener;

  mutable std::mutex _connection_mutex;
  ClientLink _reader;  // the connection being served; guarded by _connection_mutex
  // Connections released by the reader but still open for answers; guarded likewise.
  std::vector<std::weak_ptr<ServerConnection>> _released;

  // The runner's reading state for the connection being served: the last block read, how far
  // it has been taken, and the line collected so far with its invalid flag.
  std::string _rx;
  std::size_t _rx_start = 0;
  std::size_t _rx_end = 0;
  std::string _line;
  bool _line_invalid = false;
  std::atomic<bool> _done{false};
  std::atomic<bool> _connected{false};
  std::atomic<bool> _finished{false};

  std::mutex _state_mutex;
  std::condition_variable _state_changed;
  bool _listen_settled = false;  // guarded by _state_mutex
  StartResult _listen_result;    // guarded by _state_mutex
  bool _run_returned = false;    // guarded by _state_mutex
};

}  // namespace tersel
