#pragma once

#include <atomic>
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

// Receives every line that is not a built-in command, with its invalid flag (a byte from 0x80
// up was dropped from it). Called on the server's runner thread.
using LineCallback = std::function<void(const std::string& line, bool invalid)>;

// The settings of a TerselServer, shared by the owner's thread and the runner thread: every
// accessor may be called from either at any time. Also writes the server's log lines.
class ServerSettings {
 public:
  std::optional<std::string> ip_address() const;
  void ip_address(std::optional<std::string> value);
  std::optional<int> ip_port() const;
  void ip_port(std::optional<int> value);

  // The callback, or null when unset. The pointer stays valid while a line is handled even if
  // the owner replaces the callback meanwhile.
  std::shared_ptr<const LineCallback> callback() const;
  void callback(LineCallback value);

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
  std::shared_ptr<const LineCallback> _callback;
  std::atomic<vorlec::VorlecLogger*> _logger{nullptr};
  std::atomic<bool> _verbose{false};
};

}  // namespace tersel
