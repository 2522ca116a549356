// Cost of the command runner against references measured in the same run:
// - run_cmd reading 300,000 output lines (quiet), against reading the same command's
//   output with no line handling, in 4 KB pieces and in the runner's 256-byte pieces:
//   the price of the small reads, and of decoding and checking every line;
// - run_cmd_timeout of a command that ends at once, against run_cmd of it: the price of
//   the worker thread and the watch (which wakes when the worker ends instead of waiting
//   for its 0.3 s tick).
// Reference and subject are measured in turn, so that load from other processes on the
// machine falls on both alike; medians are printed.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_row.h"
#include "process.h"
#include "varnel.h"

namespace {

double seconds_of(const std::function<void()>& work) {
  auto begin = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void compare(const char* title, const std::string& size, const std::function<void()>& reference,
             const std::function<void()>& subject, int rounds) {
  std::vector<double> reference_times;
  std::vector<double> subject_times;
  for (int round = 0; round < rounds; ++round) {
    reference_times.push_back(seconds_of(reference));
    subject_times.push_back(seconds_of(subject));
  }
  double ref = median(reference_times);
  double sub = median(subject_times);
  std::printf("%-44s reference %8.2f ms  varnel %8.2f ms  ratio %.2f\n", title, ref * 1e3,
              sub * 1e3, sub / ref);
  ordinex_bench::bench_row(std::string("command runner: ") + title, size, sub * 1e3, ref * 1e3,
                           "ms");
}

// The command's output read in pieces of `piece` bytes and thrown away.
void read_in_pieces(const std::vector<std::string>& cmd, std::size_t piece) {
  auto started = varnel::Process::start(cmd, ".", std::nullopt);
  auto process = std::get<std::shared_ptr<varnel::Process>>(started);
  std::vector<char> buffer(piece);
  while (process->read_some(buffer.data(), piece) > 0) {
  }
  process->wait();
}

}  // namespace

int main() {
  varnel::Varnel& v = varnel::Varnel::instance();
  const std::string count = ordinex_bench::full_run() ? "3000000" : "300000";
  const std::vector<std::string> many_lines = {"seq", "1", count};
  const std::string size = count + " lines";
  varnel::RunCmdOptions quiet;
  quiet.quiet = true;
  compare(
      "run_cmd vs raw 4 KB reads", size, [&] { varnel::capture_output(many_lines); },
      [&] { v.run_cmd(many_lines, quiet); }, 9);
  compare(
      "run_cmd vs raw 256 B reads", size, [&] { read_in_pieces(many_lines, 256); },
      [&] { v.run_cmd(many_lines, quiet); }, 9);

  // The timed run writes its "[timeout]" line: send standard output to /dev/null meanwhile.
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  int null_fd = open("/dev/null", O_WRONLY);
  dup2(null_fd, STDOUT_FILENO);
  const std::vector<std::string> quick = {"true"};
  std::vector<double> plain;
  std::vector<double> timed;
  for (int round = 0; round < 15; ++round) {
    plain.push_back(seconds_of([&] { v.run_cmd(quick, quiet); }));
    timed.push_back(seconds_of([&] { v.run_cmd_timeout(10, quick, quiet); }));
  }
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(null_fd);
  close(saved);
  double ref = median(plain);
  double sub = median(timed);
  std::printf("%-44s reference %8.2f ms  varnel %8.2f ms  ratio %.2f\n",
              "quick command (run_cmd_timeout vs run_cmd)", ref * 1e3, sub * 1e3, sub / ref);
  ordinex_bench::bench_row("command runner: run_cmd_timeout vs run_cmd", "1 quick command",
                           sub * 1e3, ref * 1e3, "ms");
  return 0;
}
