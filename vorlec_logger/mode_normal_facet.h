// The "normal" mode: a logging call only queues its entry; a background writer thread
// renders and writes the queue in batches, to the log file or to standard output, paced
// by cfg.runner_cfg. A drain (by the writer, or by save() in the caller's thread) holds the
// drain lock from start to end, so every entry is written exactly once, whole, in order.
//
// The object must outlive its writer: loggers are never deleted.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "mode_base_facet.h"

namespace vorlec {

class ModeNormalFacet : public ModeBaseFacet {
 public:
  // Opens cfg.path (created or truncated) or takes standard output, and starts the writer.
  // Throws std::system_error naming the path and the reason when the file cannot be
  // opened; no writer is started then.
  ModeNormalFacet();

  void log_it(LogEntry&& entry) override;
  // One drain in the calling thread.
  void save() override;
  // Asks the writer to stop and waits for it, at most 5 seconds.
  void term_step2() override;

 private:
  void _run();
  void _sleep(double seconds);
  std::size_t _queue_size();
  void _drain();
  void _write_entry(const LogEntry& entry);
  void _dot_step(const LogEntry& entry);
  void _write_hourly_line(const LogEntry& entry);
  void _write(std::string_view text);
  void _flush_output();
  void _close_output();

  // Guarded by _lock; null once the writer has closed the file or the output has broken.
  std::FILE* _fp = nullptr;
  bool _owns_file = false;
  bool _broken = false;
  // Set once nothing can be written any more; later entries are dropped, not queued.
  std::atomic<bool> _closed{false};

  std::mutex _queue_mutex;
  std::vector<LogEntry> _queue;
  // The last drained batch, emptied but keeping its capacity; it becomes the next queue,
  // so that queueing seldom allocates. Guarded by _lock.
  std::vector<LogEntry> _spare;

  std::atomic<bool> _finished{false};
  std::mutex _wake_mutex;
  std::condition_variable _wake;
  bool _ended = false;
  std::mutex _term_mutex;
  std::thread _thread;
};

}  // namespace vorlec
