// Shared helpers of the logger tests: a clock the test sets, and loggers of each mode. Files
// go in a test_support::TempDir.
#pragma once

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/read_file.h"
#include "test_support/temp_dir.h"
#include "vorlec_logger/cfg.h"
#include "vorlec_logger/log_entry.h"
#include "vorlec_logger/logger.h"

namespace vorlec::testing {

// The time every logging call sees while a FakeClock is alive.
class FakeClock {
 public:
  explicit FakeClock(double start) {
    now() = start;
    set_dts_clock([] { return now().load(); });
  }
  ~FakeClock() { set_dts_clock(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void set(double t) { now() = t; }
  void advance(double seconds) { now() = now() + seconds; }

  // Atomic: writer threads read it too.
  static std::atomic<double>& now() {
    static std::atomic<double> value{0.0};
    return value;
  }
};

// Local time of the date-time lines becomes UTC, so expected texts are fixed.
inline void use_utc() {
  setenv("TZ", "UTC", 1);
  tzset();
}

inline VorlecLogger* ut_logger() { return new VorlecLogger(std::nullopt, 10, 0.25, "ut"); }

inline std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using test_support::read_file;

}  // namespace vorlec::testing
