// A stand-in for the program in verification mode: a line server on a free port of
// 127.0.0.1 that answers "ping" with "pong", records every other line and answers each
// command through a handler that the test sets (by default: nothing). One client at a
// time; "disconnect" ends the connection and the next client is accepted.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gantrel::testing {

class FakeProgram {
 public:
  using Json = nlohmann::ordered_json;
  // Gets the parsed command; returns the answer object, or nothing to leave it unanswered.
  // An answer that is a JSON string is sent as it is, as a raw line.
  using Handler = std::function<std::optional<Json>(const Json& cmd)>;

  FakeProgram();
  ~FakeProgram();
  FakeProgram(const FakeProgram&) = delete;
  FakeProgram& operator=(const FakeProgram&) = delete;

  int port() const { return _port; }
  void set_handler(Handler handler);

  // Every line received other than "ping", oldest first, as sent.
  std::vector<std::string> lines() const;
  // The received command lines, parsed (lines that are not JSON are left out).
  std::vector<Json> commands() const;
  int pings() const { return _pings; }
  // The line ("disconnect" or "shutdown") with which the last client took its leave, or "".
  std::string goodbye() const;
  int connections() const { return _connections; }

 private:
  void _serve();
  void _serve_client(int fd);
  void _handle_line(int fd, const std::string& line);

  int _listen_fd = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::atomic<int> _pings{0};
  std::atomic<int> _connections{0};
  mutable std::mutex _mutex;
  Handler _handler;
  std::vector<std::string> _lines;
  std::string _goodbye;
  std::thread _thread;
};

}  // namespace gantrel::testing
