#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "socket_tersel/constants.h"
#include "socket_tersel/receive_buffer.h"

namespace vorlec {
class VorlecLogger;
}

namespace tersel {

class SocketHandle;

// The client side of the line protocol: connects to a TerselServer, proves the connection with
// "ping"/"pong", sends lines and reads one line at a time with a time-out. It has no thread of
// its own and is used by one thread at a time. Failures never throw: they are logged
// ("tersel clnt: ...", only when verbose) and show in connected() and in recv() results.
class TerselClient {
 public:
  TerselClient();
  ~TerselClient();
  TerselClient(const TerselClient&) = delete;
  TerselClient& operator=(const TerselClient&) = delete;

  static std::string_view version();

  // Replaces each setting given; true when address and port are both set (each one missing is
  // logged as "ERR  ip ... is not set"). Opens nothing.
  bool init(std::optional<std::string> ip_address = std::nullopt,
            std::optional<int> ip_port = std::nullopt,
            std::optional<vorlec::VorlecLogger*> logger = std::nullopt,
            std::optional<bool> verbose = std::nullopt);

  // Connects (after disconnecting an existing connection) and sends "ping"; true when the
  // server answered "pong". The connection must be made within `timeout` seconds, by default
  // the time-out of recv().
  bool connect(std::optional<double> timeout = std::nullopt);

  // Writes `cmd` as one line. Without a connection it does nothing; a failed write drops the
  // connection.
  void send(const std::string& cmd);

  // Returns the next line, without its line feed and trimmed of white space at both ends.
  // Waits at most `timeout` seconds; when they pass in the middle of a line, the part received
  // is returned and the rest starts the next line. None when nothing at all came: time-out,
  // end of stream, read error or no connection.
  std::optional<std::string> recv(double timeout = Constants::client_recv_timeout_s);

  // Sends "disconnect" (the server waits for its next client), then closes the connection.
  void disconnect();
  // Sends "shutdown" (the server stops serving), then closes the connection.
  void shutdown();
  // Closes the connection without telling the server.
  void term();

  // True when a connection exists and the server answered "pong" on it.
  bool connected() const;

  const std::optional<std::string>& ip_address() const { return _ip_address; }
  void ip_address(std::optional<std::string> value) { _ip_address = std::move(value); }
  std::optional<int> ip_port() const { return _ip_port; }
  void ip_port(std::optional<int> value) { _ip_port = value; }
  vorlec::VorlecLogger* logger() const { return _logger; }
  void logger(vorlec::VorlecLogger* value) { _logger = value; }
  bool verbose() const { return _verbose; }
  void verbose(bool value) { _verbose = value; }

 private:
  bool _open_socket(double timeout);
  std::optional<std::string> _take_buffered_line();
  std::optional<std::string> _take_rest();
  enum class ReadResult { data, time_out, ended, failed };
  ReadResult _read_some(int wait_ms);
  void _drop_connection();
  void _disconnect_from_server();
  void _log(std::string_view message) const;
  std::string _where() const;

  std::optional<std::string> _ip_address;
  std::optional<int> _ip_port;
  std::unique_ptr<SocketHandle> _socket;
  bool _connected = false;
  vorlec::VorlecLogger* _logger = nullptr;
  bool _verbose = false;

  // Bytes read but not yet returned.
  ReceiveBuffer _rx{Constants::client_read_chunk, Constants::client_kept_buffer};
};

}  // namespace tersel
