// Speed of the line protocol against plain blocking sockets measured in the same run:
// - "ping"/"pong" round trips over loopback (median and 99th percentile), goal within 1.5x;
// - the client receiving one 1 MB line, against plain 64 KB recv calls, goal within 1.1x.
// Reference and line protocol are measured in turn, step by step, so that load from other
// processes on the machine falls on both alike. On a loaded machine the elapsed time of a
// step still depends on whether another process gets the processor in the middle of it, so
// the 1 MB line is also reported by the processor time the whole process (client and server
// threads, the system's work for them included) spent on each step, which that load leaves
// alone.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "bench_row.h"
#include "plain_echo.h"
#include "socket_tersel/tersel_client.h"
#include "socket_tersel/tersel_server.h"
#include "test_support/free_port.h"

namespace {

using Clock = std::chrono::steady_clock;
using Samples = std::vector<double>;  // microseconds

constexpr std::size_t big_size = 1 << 20;

double percentile(Samples samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size())));
  return samples[std::max<std::size_t>(rank, 1) - 1];
}

double process_cpu_us() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Elapsed and processor time of the steps of one side, in microseconds.
struct Timings {
  Samples elapsed;
  Samples cpu;
};

// Runs `reference` and `measured` `count` times each, one after the other in turn.
void measure(int count, const std::function<void()>& reference,
             const std::function<void()>& measured, Timings& reference_us, Timings& measured_us) {
  auto timed = [](const std::function<void()>& step, Timings& out) {
    double cpu_start = process_cpu_us();
    auto start = Clock::now();
    step();
    out.elapsed.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    out.cpu.push_back(process_cpu_us() - cpu_start);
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

// The samples of every session, and the medians of each session's long lines.
struct Results {
  Timings plain_trips, tersel_trips, plain_lines, tersel_lines;
  std::vector<std::pair<double, double>> line_medians;  // reference, ours (microseconds)
};

// One session: fresh servers and fresh connections on both sides, warmed up, then measured.
// The speed of a loopback connection differs from one connection to the next (by up to two
// times here, on either side alike), so the comparison is made over several sessions.
bool run_session(int round_trips, int transfers, Results& results) {
  const std::string big(big_size, 'x');
  tersel::bench::PlainEchoServer plain_server(big);
  tersel::bench::PlainClient plain(plain_server.port());

  int port = test_support::free_port();
  tersel::TerselServer server;
  auto started = server.start("127.0.0.1", port, [&](const std::string& line, bool) {
    if (line == "big") server.send(big);
  });
  if (!started) {
    std::fprintf(stderr, "tersel_bench: %s\n", started.reason.c_str());
    return false;
  }
  tersel::TerselClient client;
  client.init("127.0.0.1", port);
  if (!client.connect()) {
    std::fprintf(stderr, "tersel_bench: could not connect to the line server\n");
    return false;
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

  Timings warm_a, warm_b, plain_lines, tersel_lines;
  measure(round_trips / 10, plain_ping, tersel_ping, warm_a, warm_b);
  measure(round_trips, plain_ping, tersel_ping, results.plain_trips, results.tersel_trips);
  // The first long lines grow buffers and the sockets' windows on both sides.
  measure(transfers / 10, plain_big, tersel_big, warm_a, warm_b);
  measure(transfers, plain_big, tersel_big, plain_lines, tersel_lines);
  double reference = percentile(plain_lines.elapsed, 0.5);
  double ours = percentile(tersel_lines.elapsed, 0.5);
  std::printf(
      "  session %zu: one 1 MB line: plain sockets %.3f ms, line protocol %.3f ms (%.2fx)\n",
      results.line_medians.size() + 1, reference / 1000, ours / 1000, ours / reference);
  results.line_medians.emplace_back(reference, ours);
  for (auto [from, to] : {std::pair{&plain_lines, &results.plain_lines},
                          std::pair{&tersel_lines, &results.tersel_lines}}) {
    to->elapsed.insert(to->elapsed.end(), from->elapsed.begin(), from->elapsed.end());
    to->cpu.insert(to->cpu.end(), from->cpu.begin(), from->cpu.end());
  }
  client.shutdown();
  server.term();
  return true;
}

}  // namespace

int main() {
  const int sessions = 7;
  const int round_trips = ordinex_bench::full_run() ? 20000 : 2000;
  const int transfers = ordinex_bench::full_run() ? 1000 : 200;
  Results results;
  for (int session = 0; session < sessions; ++session)
    if (!run_session(round_trips, transfers, results)) return 1;

  report("ping/pong round trip over loopback", results.plain_trips.elapsed,
         results.tersel_trips.elapsed, "us", 1.0, 1.5, true,
         "line protocol: ping/pong round trip (vs plain sockets)");
  report("one 1 MB line to the client (request included)", results.plain_lines.elapsed,
         results.tersel_lines.elapsed, "ms", 1000.0, 1.1, false,
         "line protocol: one 1 MB line to the client (vs plain sockets)");
  report("the same 1 MB line, processor time of the process per line", results.plain_lines.cpu,
         results.tersel_lines.cpu, "ms", 1000.0, 1.1, false,
         "line protocol: one 1 MB line to the client, processor time (vs plain sockets)");
  return 0;
}
