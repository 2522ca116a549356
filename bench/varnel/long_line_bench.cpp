// One long output line through the command runner against a plain read of the same bytes,
// measured in the same run. The command ("cat" of a file made here) writes one line of 0.5, 1,
// 2 and 4 MB and its line end; "ours" is run_cmd (quiet) taking it as a saved line,
// "reference" the same command's output read with plain 64 KB reads into one string. A second
// reference reads in 256-byte pieces, to show what small pieces alone would cost. Goal: within 1.5x
// of the plain read. Reference and subject are measured in turn.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "process.h"
#include "varnel.h"

namespace {

double ms_of(const std::function<void()>& work) {
  auto begin = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
      .count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::size_t read_in_pieces(const std::vector<std::string>& cmd, std::size_t piece) {
  auto started = varnel::Process::start(cmd, ".", std::nullopt);
  auto process = std::get<std::shared_ptr<varnel::Process>>(started);
  std::vector<char> buffer(piece);
  std::string output;
  while (std::size_t got = process->read_some(buffer.data(), piece))
    output.append(buffer.data(), got);
  process->wait();
  return output.size();
}

void row(const char* path, const std::string& size, double ours, double reference) {
  std::printf("BENCH_ROW\t%s\t%s\t%.1f ms\t%.1f ms\t%.2f\n", path, size.c_str(), ours, reference,
              ours / reference);
}

}  // namespace

int main() {
  varnel::Varnel& v = varnel::Varnel::instance();
  varnel::RunCmdOptions quiet;
  quiet.quiet = true;
  constexpr int rounds = 15;
  std::printf(
      "one output line through run_cmd, median of %d (goal: within 1.5x of the plain read)\n",
      rounds);
  for (std::size_t kb : {512, 1024, 2048, 4096}) {
    std::size_t bytes = kb * 1024;
    std::string file = "/tmp/varnel_long_line_" + std::to_string(getpid());
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x') << '\n';
    std::vector<std::string> cmd = {"cat", file};
    std::vector<double> plain, small_pieces, ours;
    for (int round = 0; round < rounds; ++round) {
      plain.push_back(ms_of([&] { read_in_pieces(cmd, 64 * 1024); }));
      small_pieces.push_back(ms_of([&] { read_in_pieces(cmd, 256); }));
      ours.push_back(ms_of([&] {
        auto result = v.run_cmd(cmd, quiet);
        if (result.lines.size() != 1 || result.lines[0].size() != bytes)
          std::fprintf(stderr, "long_line_bench: unexpected output\n");
      }));
    }
    std::remove(file.c_str());
    std::string size = kb >= 1024 ? std::to_string(kb / 1024) + " MB" : "0.5 MB";
    row("command runner: one output line", size, median(ours), median(plain));
    row("command runner: one output line vs 256 B reads", size, median(ours), median(small_pieces));
  }
  return 0;
}
