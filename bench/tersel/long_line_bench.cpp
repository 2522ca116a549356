// One long line through the line server against a plain read of the same bytes, measured in
// the same run: a client writes an 8 MB line over loopback; "ours" is the time until the line
// server hands the whole line to its callback, "reference" the time until a plain blocking
// reader (64 KB recv calls, looking for the line feed in the new bytes only) has it.
// Goal: within 1.5x. The two are measured in turn, so load from other processes falls on both.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "socket_tersel/tersel_server.h"
#include "test_support/free_port.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t line_size = 8 << 20;
constexpr int rounds = 15;

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int connect_to(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  auto address = loopback(port);
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

void write_all(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (sent <= 0) return;
    done += static_cast<std::size_t>(sent);
  }
}

// Counts whole lines handed over by a reader thread; the timing thread waits for the next.
class Arrivals {
 public:
  void arrived(std::size_t size) {
    std::lock_guard lock(_mutex);
    _sizes.push_back(size);
    _changed.notify_all();
  }
  std::size_t wait_for(std::size_t count) {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return _sizes.size() >= count; });
    return _sizes[count - 1];
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<std::size_t> _sizes;
};

// The reference: accepts one client and reads lines with plain 64 KB recv calls.
void plain_reader(int listen_fd, Arrivals& arrivals) {
  int fd = ::accept(listen_fd, nullptr, nullptr);
  std::string line, block(64 * 1024, '\0');
  for (;;) {
    ssize_t count = ::recv(fd, block.data(), block.size(), 0);
    if (count <= 0) break;
    const char* begin = block.data();
    const char* end = begin + count;
    while (begin < end) {
      auto* feed = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
      line.append(begin, feed ? feed : end);
      if (!feed) break;
      arrivals.arrived(line.size());
      line.clear();
      begin = feed + 1;
    }
  }
  ::close(fd);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double timed_ms(int fd, const std::string& line, Arrivals& arrivals, std::size_t& count) {
  auto start = Clock::now();
  write_all(fd, line);
  if (arrivals.wait_for(++count) != line_size) std::fprintf(stderr, "short line\n");
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  const std::string line = std::string(line_size, 'x') + "\n";

  int listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  auto address = loopback(0);
  socklen_t size = sizeof address;
  ::bind(listen_fd, reinterpret_cast<sockaddr*>(&address), size);
  ::listen(listen_fd, 1);
  ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&address), &size);
  Arrivals plain_arrivals;
  std::thread plain([&] { plain_reader(listen_fd, plain_arrivals); });
  int plain_client = connect_to(ntohs(address.sin_port));

  Arrivals ours_arrivals;
  int port = test_support::free_port();
  tersel::TerselServer server;
  auto started = server.start("127.0.0.1", port, [&](const std::string& text, bool) {
    ours_arrivals.arrived(text.size());
  });
  if (!started) {
    std::fprintf(stderr, "long_line_bench: %s\n", started.reason.c_str());
    return 1;
  }
  int ours_client = connect_to(port);
  if (plain_client < 0 || ours_client < 0) {
    std::fprintf(stderr, "long_line_bench: could not connect\n");
    return 1;
  }

  std::vector<double> plain_ms, ours_ms;
  std::size_t plain_count = 0, ours_count = 0;
  for (int round = 0; round < rounds + 2; ++round) {
    double reference = timed_ms(plain_client, line, plain_arrivals, plain_count);
    double ours = timed_ms(ours_client, line, ours_arrivals, ours_count);
    if (round < 2) continue;  // warm-up
    plain_ms.push_back(reference);
    ours_ms.push_back(ours);
  }
  double reference = median(plain_ms), ours = median(ours_ms);
  std::printf("one 8 MB line to the line server's callback, median of %d (goal: within 1.5x)\n",
              rounds);
  std::printf("BENCH_ROW\tline server: one long line\t8 MB\t%.1f ms\t%.1f ms\t%.2f\n", ours,
              reference, ours / reference);

  ::close(plain_client);
  ::close(ours_client);
  plain.join();
  ::close(listen_fd);
  server.term();
  return 0;
}
