#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "server_settings.h"
#include "socket_handle.h"

namespace tersel {

class ClientLink;

// One accepted client connection of a TerselServer. Lines written to it go through a queue to
// a writer thread of its own, so a writer never waits for the client: a client that has not
// taken a line within the settings' send time-out is disconnected. The connection stays open for
// writing while a ClientLink to it exists, so that a client that half-closes after its last command
// still gets that command's answer; it closes once the reader has let go, no link is left and
// every queued line is written.
class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
 public:
  // Takes the accepted socket `fd` and starts the writer thread. The link returned is the
  // reader's hold on the connection; once every link is dropped, the connection closes.
  static ClientLink open(int fd, std::shared_ptr<ServerSettings> settings);
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Unique within the process, counting from 1.
  std::uint64_t id() const { return _id; }
  int fd() const { return _socket.fd(); }

  // Sends `line`: when nothing is queued, what the socket takes at once is written by the
  // caller without waiting, and the rest is queued for the writer. False (nothing sent)
  // when the connection is closed.
  bool send(std::string_view line);
  // Closes at once: queued lines are dropped and the socket is shut down both ways, which wakes
  // a thread blocked reading it.
  void close();
  bool is_closed() const;

  // A holder that keeps the connection open for writing (see ClientLink).
  void add_holder();
  void drop_holder();

 private:
  ServerConnection(int fd, std::shared_ptr<ServerSettings> settings);
  void _write_loop();
  bool _write_line(const std::string& line);
  std::size_t _write_what_fits(std::string_view line);
  void _close_locked();
  void _log(std::string_view message) const { _settings->log(message); }

  const std::uint64_t _id;
  SocketHandle _socket;
  std::shared_ptr<ServerSettings> _settings;

  mutable std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<std::string> _queue;  // guarded by _mutex
  int _holders = 0;                // guarded by _mutex
  bool _closed = false;            // guarded by _mutex
  bool _writer_busy = false;       // the writer thread is writing a line; guarded by _mutex
};

// What a line's callback gets to answer that line on the connection it came on. Copyable;
// while any copy exists the connection stays open for writing, even after the client has
// half-closed it. An empty link (default-constructed) answers nowhere.
class ClientLink {
 public:
  ClientLink() = default;
  explicit ClientLink(std::shared_ptr<ServerConnection> connection);
  ClientLink(const ClientLink& other);
  ClientLink(ClientLink&& other) noexcept;
  ClientLink& operator=(ClientLink other) noexcept;
  ~ClientLink();

  // Writes `line` to this connection; false, and nothing written, when it has gone (closed
  // after "disconnect", a reset, a client that stopped reading, or the server's stop).
  bool send(std::string_view line) const;
  // 0 for an empty link.
  std::uint64_t id() const { return _connection ? _connection->id() : 0; }
  bool is_open() const { return _connection && !_connection->is_closed(); }
  const std::shared_ptr<ServerConnection>& connection() const { return _connection; }

 private:
  std::shared_ptr<ServerConnection> _connection;
};

}  // namespace tersel
