#pragma once

#include <chrono>
#include <cstddef>

namespace tersel {

// Timings and sizes of the line protocol, shared by the server and the client.
struct Constants {
  // The runner waits for a client in slices of this length, so it notices a stop request.
  static constexpr std::chrono::milliseconds accept_timeout{1000};
  // term() waits for the runner in this many slices of this length before leaving it behind.
  static constexpr std::chrono::milliseconds term_poll{500};
  static constexpr int term_polls = 3;
  // term() gives an open connection this long before closing it.
  static constexpr std::chrono::milliseconds term_close_delay{100};
  // start() waits at most this long for the runner to be listening (or to have failed).
  static constexpr std::chrono::milliseconds start_wait{1000};
  // One client is served at a time; the others wait in the listen queue, which must be long
  // enough that their connect completes at once instead of being retried for seconds.
  static constexpr int listen_backlog = 16;
  // The server reads the connection in blocks of this size.
  static constexpr std::size_t server_read_chunk = 64 * 1024;
  // A client that has not taken a whole answer this long after its writing began is
  // disconnected.
  static constexpr std::chrono::milliseconds send_timeout{10000};

  // Each single send or receive of the client waits at most this long.
  static constexpr std::chrono::milliseconds client_io_timeout{500};
  // Default time-out of TerselClient::recv, in seconds.
  static constexpr double client_recv_timeout_s = 3.0;
  // Each read of the client has at least this much room.
  static constexpr std::size_t client_read_chunk = 64 * 1024;
  // The client keeps its receive buffer from line to line up to this size (lines of a
  // megabyte or two); a larger one is given back once its line is taken.
  static constexpr std::size_t client_kept_buffer = 4 * 1024 * 1024;
};

}  // namespace tersel
