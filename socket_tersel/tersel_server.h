#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "server_connection.h"
#include "server_settings.h"
#include "start_result.h"

namespace vorlec {
class VorlecLogger;
}

namespace tersel {

class ServerRunner;

// A TCP server that exchanges lines (text plus one line feed) with one client at a time; other
// clients wait in the listen queue. A background runner thread accepts, reads in blocks,
// answers "ping" with "pong", ends the connection on "disconnect", stops serving on "shutdown",
// and hands every other line to the callback on the runner thread. An end of stream or a reset
// ends that connection only. Answers are written from any thread, either to the client being
// served (send) or, through the ClientLink the callback got, to the connection the line came
// on; a writer thread per connection writes them, so no caller waits for a client. Settings may
// be read and changed from any thread. Log lines ("tersel srvr: ...") are written only when
// verbose, to the logger's info() or, without a logger, to standard output.
class TerselServer {
 public:
  using Callback = LineCallback;
  using LinkedCallback = LinkedLineCallback;

  TerselServer();
  // Stops a running server without logging (as term(), but quietly).
  ~TerselServer();
  TerselServer(const TerselServer&) = delete;
  TerselServer& operator=(const TerselServer&) = delete;

  static std::string_view version();

  // Replaces each setting given, checks that address, port and callback are set (logging
  // "ERR  ... is not set" for each that is not), starts the runner and waits until it listens
  // or has failed to. The result says which, with the reason; a runner that could not listen
  // has ended.
  [[nodiscard]] StartResult start(std::optional<std::string> ip_address = std::nullopt,
                                  std::optional<int> ip_port = std::nullopt,
                                  std::optional<Callback> callback = std::nullopt,
                                  std::optional<vorlec::VorlecLogger*> logger = std::nullopt,
                                  std::optional<bool> verbose = std::nullopt);
  // The same with a callback that also gets the link to the line's connection.
  [[nodiscard]] StartResult start(std::optional<std::string> ip_address, std::optional<int> ip_port,
                                  LinkedCallback callback,
                                  std::optional<vorlec::VorlecLogger*> logger = std::nullopt,
                                  std::optional<bool> verbose = std::nullopt);

  // Writes `rsp` as one line to the client being served; without a client it does nothing.
  void send(const std::string& rsp);

  // Stops the runner and closes both sockets. Returns within about 1.6 s even when the runner
  // is stuck in the callback; such a runner is left behind and ends on its own.
  void term();

  // True while the runner is alive and has not been told to stop.
  bool is_running() const;

  std::optional<std::string> ip_address() const;
  void ip_address(std::optional<std::string> value);
  std::optional<int> ip_port() const;
  void ip_port(std::optional<int> value);
  // An empty function when unset.
  LinkedCallback callback() const;
  void callback(Callback value);
  void callback(LinkedCallback value);
  // Told when a connection ends against the client's will (it stopped reading, it was reset),
  // whatever the verbose setting.
  void notice_callback(NoticeCallback value);
  // How long an answer may wait for the client to read before the client is disconnected.
  std::chrono::milliseconds send_timeout() const;
  void send_timeout(std::chrono::milliseconds value);
  vorlec::VorlecLogger* logger() const;
  void logger(vorlec::VorlecLogger* value);
  bool verbose() const;
  void verbose(bool value);

 private:
  StartResult _start_checked();
  std::string _missing_settings();
  StartResult _start_runner();
  void _retire_runner();
  void _stop_session();
  void _wait_for_runner(ServerRunner* session);
  void _log(std::string_view message) const;

  std::shared_ptr<ServerSettings> _settings;
  std::shared_ptr<ServerRunner> _session_now() const;

  // The current runner's state, kept after it ends. Guarded because send() may run on any
  // thread while start() replaces it.
  mutable std::mutex _session_mutex;
  std::shared_ptr<ServerRunner> _session;
  std::thread _runner;
};

}  // namespace tersel
