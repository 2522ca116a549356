// A program that uses the logger and then ends, for the tests of what happens at process
// end. Usage: vorlec_exit_helper threads <log path> | order | abort
#include <string>
#include <thread>

#include "vorlec_logger/cfg.h"
#include "vorlec_logger/logger.h"

namespace {

// 100,000 lines from two threads; main returns while most of them are still queued.
int log_from_two_threads(const std::string& path) {
  auto* log = new vorlec::VorlecLogger(path);
  const auto worker = [log](const char* name) {
    for (int i = 0; i < 50000; ++i) log->ok(name, i);
  };
  std::thread a(worker, "A");
  std::thread b(worker, "B");
  a.join();
  b.join();
  return 0;
}

// Two loggers on standard output whose writers would not drain for a long time: only the
// exit hooks write, the most recently made logger first.
int two_loggers_in_order() {
  auto* first = new vorlec::VorlecLogger();
  auto* second = new vorlec::VorlecLogger();
  vorlec::cfg().runner_cfg.max_count = 1000000;
  vorlec::cfg().runner_cfg.max_entries = 1000000;
  first->ok("from first");
  second->ok("from second");
  return 0;
}

// A queued line is still written after the abort line.
int abort_with_queued_line() {
  auto* log = new vorlec::VorlecLogger();
  log->set_format("prefix");
  log->ok("queued");
  log->set_max_dots(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "";
  if (scenario == "threads" && argc > 2) return log_from_two_threads(argv[2]);
  if (scenario == "order") return two_loggers_in_order();
  if (scenario == "abort") return abort_with_queued_line();
  return 2;
}
