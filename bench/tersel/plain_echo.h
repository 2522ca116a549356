#pragma once

// The reference of the line protocol benchmarks: a minimal line exchange written with plain
// blocking sockets, no framing code beyond looking for the line feed.

#include <string>
#include <thread>

namespace tersel::bench {

// A listening socket on a free loopback port and one thread that serves one client: every line
// "ping" is answered "pong", every line "big" with `big_line`.
class PlainEchoServer {
 public:
  explicit PlainEchoServer(std::string big_line);
  ~PlainEchoServer();
  PlainEchoServer(const PlainEchoServer&) = delete;
  PlainEchoServer& operator=(const PlainEchoServer&) = delete;
  int port() const { return _port; }

 private:
  void _serve();
  int _listen_fd = -1;
  int _port = 0;
  std::string _big_line;
  std::thread _thread;
};

// A client connected to 127.0.0.1:port that writes whole lines and reads with recv calls of
// 64 KB until a line feed arrives.
class PlainClient {
 public:
  explicit PlainClient(int port);
  ~PlainClient();
  PlainClient(const PlainClient&) = delete;
  PlainClient& operator=(const PlainClient&) = delete;
  void send_line(const std::string& line);
  // Reads until the line feed; returns the number of bytes of the line.
  std::size_t recv_line();

 private:
  int _fd = -1;
  std::string _buffer;
};

}  // namespace tersel::bench
