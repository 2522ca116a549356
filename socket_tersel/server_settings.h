#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vorlec {
class VorlecLogger;
}

namespace tersel {

class ClientLink;

// Receives every line that is not a built-in command, with its invalid flag (a byte from 0x80
// up was dropped from it). Called on the server's runner thread.
using LineCallback = std::function<void(const std::string& line, bool invalid)>;
// The same, with the link to the connection the line came on, through which its answer goes.
// A copy of the link kept after the call keeps the connection open for that answer.
using LinkedLineCallback =
    std::function<void(const std::string& line, bool invalid, const ClientLink& from)>;
// Told of events that end a connection against the client's will (a client that stopped
// reading, a reset), whatever the verbose setting.
using NoticeCallback = std::function<void(const std::string& text)>;

// The settings of a TerselServer, shared by the owner's thread and the runner thread: every
// accessor may be called from either at any time. Also writes the server's log lines.
class ServerSettings {
 public:
  ServerSettings();
  std::optional<std::string> ip_address() const;
  void ip_address(std::optional<std::string> value);
  std::optional<int> ip_port() const;
  void ip_port(std::optional<int> value);

  // The callback, or null when unset. The pointer stays valid while a line is handled even if
  // the owner replaces the callback meanwhile.
  std::shared_ptr<const LinkedLineCallback> callback() const;
  void callback(LinkedLineCallback value);
  void callback(LineCallback value);

  void notice_callback(NoticeCallback value);
  // Gives `text` to the notice callback, if one is set, and logs it.
  void notice(const std::string& text) const;

  // How long the client may take to read one line before it is disconnected as one that
  // stopped reading.
  std::chrono::milliseconds send_timeout() const { return _send_timeout.load(); }
  void send_timeout(std::chrono::milliseconds value) { _send_timeout.store(value); }

  vorlec::VorlecLogger* logger() const { return _logger.load(); }
  void logger(vorlec::VorlecLogger* value) { _logger.store(value); }
  bool verbose() const { return _verbose.load(); }
  void verbose(bool value) { _verbose.store(value); }

  // Writes "tersel srvr: {message}" when verbose.
  void log(std::string_view message) const;

 private:
  mutable std::mutex _mutex;
  std::optional<std::string> _ip_address;
  std::optional<int> _ip_port;
  std::shared_ptr<const LinkedLineCallback> _callback;
  std::shared_ptr<const NoticeCallback> _notice;
  std::atomic<std::chrono::milliseconds> _send_timeout;
  std::atomic<vorlec::VorlecLogger*> _logger{nullptr};
  std::atomic<bool> _verbose{false};
};

}  // namespace tersel
