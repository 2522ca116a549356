// The configuration shared by every logger of the process: format, verbosity, elapsed-time
// reference, dot state and the pacing of the normal-mode writers. One instance, never
// destroyed, because writer threads may still read it while the process ends.
//
// Fields that writer threads touch are atomics; the setters of the logger change them
// without further locking (they belong to the thread that sets the loggers up).
#pragma once

#include <atomic>
#include <optional>
#include <string>

namespace vorlec {

// Pacing of a normal-mode writer: drain when max_entries wait, or after max_count idle
// wake-ups of loop_delay seconds each. Copies are field-by-field snapshots.
struct RunnerCfg {
  std::atomic<int> max_entries{0};
  std::atomic<int> max_count{0};
  std::atomic<double> loop_delay{0.0};

  RunnerCfg() = default;
  RunnerCfg(int entries, int count, double delay);
  RunnerCfg(const RunnerCfg& other);
  RunnerCfg& operator=(const RunnerCfg& other);
};

class Cfg {
 public:
  static constexpr int log_format_elapsed = 1;
  static constexpr int log_format_prefix = 2;
  static constexpr int log_format_none = 3;
  // log_format before the first logger sets it.
  static constexpr int log_format_unset = 0;

  // The process-wide instance.
  static Cfg& instance();

  // Set by each logger construction, read only on the constructing thread.
  std::optional<std::string> path;
  std::optional<std::string> mode;

  std::atomic<bool> verbose{true};
  // Seconds since the epoch; 0.0 means not yet set.
  std::atomic<double> start_time{0.0};
  std::atomic<int> dots{0};
  std::atomic<int> max_dots{25};
  std::atomic<int> log_format{log_format_unset};
  RunnerCfg runner_cfg;
  RunnerCfg backup_cfg;

  void init_config();
  void save_config();
  void restore_config();

  // Writes "BUG abort {msg}" to standard output, flushes and ends the process with status 1
  // (exit hooks still run).
  [[noreturn]] void abort(const std::string& msg);

  // Flushes standard output; on "msys2" and "win" also pushes the bytes beneath it to the
  // device. Failures of a stream that is already closed are ignored.
  void flush_all();

 private:
  // Loads the OS layer, which identifies the OS once (flush_all needs its name).
  Cfg();
};

// Shorthand for Cfg::instance().
inline Cfg& cfg() { return Cfg::instance(); }

}  // namespace vorlec
