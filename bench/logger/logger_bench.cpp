// Per-call cost of ok("value", 42) on a normal-mode VorlecLogger writing to a file, against
// spdlog's asynchronous logger writing an equivalent line to a file, from one thread and
// from two threads at once. Each round is a burst of calls; between rounds (untimed) both
// loggers write out what the burst queued, so every round starts with an empty queue.
// Prints the median of the rounds and the ratios ours / spdlog (goal: <= 1.0).
#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "bench_row.h"
#include "vorlec_logger/logger.h"

namespace {

constexpr int kCallsPerRound = 20000;
constexpr int kRounds = 41;

std::string temp_file(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir ? dir : "/tmp") + "/" + name;
}

vorlec::VorlecLogger* ours() {
  static vorlec::VorlecLogger* log = new vorlec::VorlecLogger(temp_file("vorlec_bench.log"));
  return log;
}

std::shared_ptr<spdlog::async_logger> reference() {
  static auto log = [] {
    // Room for a whole round, so that spdlog's calls only queue too.
    spdlog::init_thread_pool(2 * kCallsPerRound, 1);
    auto sink =
        std::make_shared<spdlog::sinks::basic_file_sink_mt>(temp_file("spdlog_bench.log"), true);
    auto logger = std::make_shared<spdlog::async_logger>(
        "bench", std::move(sink), spdlog::thread_pool(), spdlog::async_overflow_policy::block);
    logger->set_pattern("%M:%S.%e OK   %v");
    return logger;
  }();
  return log;
}

void BM_vorlec_ok(benchmark::State& state) {
  vorlec::VorlecLogger* log = ours();
  for (auto _ : state) log->ok("value", 42);
  // Written out by another thread while this one waits, as spdlog's worker does below: a
  // drain in this thread would spend its scheduler share and slow the next round.
  if (state.thread_index() == 0) std::thread([log] { log->save(); }).join();
}

void BM_spdlog_async_info(benchmark::State& state) {
  auto log = reference();
  for (auto _ : state) log->info("value {}", 42);
  if (state.thread_index() == 0) {
    while (spdlog::thread_pool()->queue_size() > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

void configure(benchmark::internal::Benchmark* b) {
  b->Iterations(kCallsPerRound)
      ->Repetitions(kRounds)
      ->ReportAggregatesOnly(true)
      ->UseRealTime()
      ->Threads(1)
      ->Threads(2);
}

BENCHMARK(BM_vorlec_ok)->Apply(configure);
BENCHMARK(BM_spdlog_async_info)->Apply(configure);

// Keeps the console output and collects the medians by (benchmark, thread count).
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.aggregate_name != "median") continue;
      medians[{run.run_name.function_name, run.threads}] = {run.GetAdjustedRealTime(),
                                                            run.GetAdjustedCPUTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::pair<std::string, int>, std::pair<double, double>> medians;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianCollector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  // Real time is what a caller waits; on a busy machine it also holds time the thread was
  // not running, so the CPU time per call is shown beside it.
  std::printf("\nmedian per call in ns (real / CPU), as Google Benchmark reports them\n");
  for (int threads : {1, 2}) {
    const auto a = collector.medians.find({"BM_vorlec_ok", threads});
    const auto b = collector.medians.find({"BM_spdlog_async_info", threads});
    if (a == collector.medians.end() || b == collector.medians.end()) continue;
    const auto [ours_real, ours_cpu] = a->second;
    const auto [ref_real, ref_cpu] = b->second;
    std::printf(
        "threads %d: vorlec %.1f / %.1f  spdlog %.1f / %.1f  ratio real %.2f  cpu %.2f "
        "(goal <= 1.0)\n",
        threads, ours_real, ours_cpu, ref_real, ref_cpu, ours_real / ref_real, ours_cpu / ref_cpu);
    ordinex_bench::bench_row(
        "logger: ok() call, " + std::to_string(threads) + (threads == 1 ? " thread" : " threads") +
            " (vs spdlog async)",
        std::to_string(kCallsPerRound) + " calls x " + std::to_string(kRounds) + " rounds",
        ours_real, ref_real, "ns");
  }
  benchmark::Shutdown();
  return 0;
}
