// Speed of the line protocol against plain blocking sockets measured in the same run:
// - "ping"/"pong" round trips over loopback (median and 99th percentile), goal within 1.5x;
// - the client receiving one 1 MB line, against plain 64 KB recv calls, goal within 1.2x.
// Reference and line protocol are measured in turn, step by step, so that load from other
// processes on the machine falls on both alike.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

#include "bench_row.h"
#include "plain_echo.h"
#include "socket_tersel/tersel_client.h"
#include "socket_tersel/tersel_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using Samples = std::vector<double>;  // microseconds

constexpr std::size_t big_size = 1 << 20;

int free_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

double percentile(Samples samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
  return samples[std::max<std::size_t>(rank, 1) - 1];
}

// Runs `reference` and `measured` `count` times each, one after the other in turn.
void measure(int count, const std::function<void()>& reference,
             const std::function<void()>& measured, Samples& reference_us, Samples& measured_us) {
  auto timed = [](const std::function<void()>& step, Samples& out) {
    auto start = Clock::now();
    step();
    out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  };
  for (int i = 0; i < count; ++i) {
    timed(reference, reference_us);
    timed(measured, measured_us);
  }
}

void report(const char* title, const Samples& reference, const Samples& measured, const char* unit,
            double scale, double goal, bool with_p99, const std::string& path) {
  double ref_median = percentile(reference, 0.5), median = percentile(measured, 0.5);
  double ref_p99 = percentile(reference, 0.99), p99 = percentile(measured, 0.99);
  std::printf("%s (%zu each)\n", title, measured.size());
  std::printf("  plain sockets : median %9.1f %s   p99 %9.1f %s\n", ref_median / scale, unit,
              ref_p99 / scale, unit);
  std::printf("  line protocol : median %9.1f %s   p99 %9.1f %s\n", median / scale, unit,
              p99 / scale, unit);
  std::printf("  ratio         : median %5.2fx", median / ref_median);
  if (with_p99) std::printf("   p99 %5.2fx", p99 / ref_p99);
  std::printf("   (goal: within %.1fx)\n", goal);
  ordinex_bench::bench_row(path, std::to_string(measured.size()) + " times", median / scale,
                           ref_median / scale, unit);
}

}  // namespace

int main() {
  const int round_trips = ordinex_bench::full_run() ? 100000 : 10000;
  const int transfers = ordinex_bench::full_run() ? 2000 : 200;
  const std::string big(big_size, 'x');
  tersel::bench::PlainEchoServer plain_server(big);
  tersel::bench::PlainClient plain(plain_server.port());

  int port = free_port();
  tersel::TerselServer server;
  server.start("127.0.0.1", port, [&](const std::string& line, bool) {
    if (line == "big") server.send(big);
  });
  tersel::TerselClient client;
  client.init("127.0.0.1", port);
  if (!client.connect()) {
    std::fprintf(stderr, "tersel_bench: could not connect to the line server\n");
    return 1;
  }

  auto plain_ping = [&] {
    plain.send_line("ping");
    plain.recv_line();
  };
  auto tersel_ping = [&] {
    client.send("ping");
    if (client.recv() != "pong") throw std::runtime_error("no pong");
  };
  auto plain_big = [&] {
    plain.send_line("big");
    if (plain.recv_line() != big_size) throw std::runtime_error("short plain line");
  };
  auto tersel_big = [&] {
    client.send("big");
    auto line = client.recv();
    if (!line || line->size() != big_size) throw std::runtime_error("short line");
  };

  Samples warm_a, warm_b, plain_trips, tersel_trips, plain_lines, tersel_lines;
  measure(1000, plain_ping, tersel_ping, warm_a, warm_b);
  measure(round_trips, plain_ping, tersel_ping, plain_trips, tersel_trips);
  measure(transfers, plain_big, tersel_big, plain_lines, tersel_lines);

  report("ping/pong round trip over loopback", plain_trips, tersel_trips, "us", 1.0, 1.5, true,
         "line protocol: ping/pong round trip (vs plain sockets)");
  report("one 1 MB line to the client (request included)", plain_lines, tersel_lines, "ms", 1000.0,
         1.2, false, "line protocol: one 1 MB line to the client (vs plain sockets)");
  client.shutdown();
  server.term();
  return 0;
}
