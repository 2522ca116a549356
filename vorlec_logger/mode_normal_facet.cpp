#include "mode_normal_facet.h"

#include <pthread.h>
#include <signal.h>
#include <stdio_ext.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <iterator>
#include <system_error>

#include "vorlec_logger/cfg.h"

namespace vorlec {

namespace {

constexpr auto kTermWait = std::chrono::seconds(5);
// Longest single sleep of the writer; a longer loop_delay just takes several.
constexpr double kMaxSleep = 3600.0;

// Blocks SIGPIPE in this thread while a drain writes, so that a closed pipe shows as EPIPE
// instead of ending the process, and discards a SIGPIPE the drain itself raised.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&_pipe);
    sigaddset(&_pipe, SIGPIPE);
    _was_pending = pending();
    pthread_sigmask(SIG_BLOCK, &_pipe, &_old);
  }
  ~SigpipeBlock() {
    if (!_was_pending && pending()) {
      const timespec no_wait{};
      sigtimedwait(&_pipe, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &_old, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  static bool pending() {
    sigset_t set;
    sigpending(&set);
    return sigismember(&set, SIGPIPE) == 1;
  }
  sigset_t _pipe;
  sigset_t _old;
  bool _was_pending = false;
};

}  // namespace

ModeNormalFacet::ModeNormalFacet() {
  const auto& path = cfg().path;
  if (path) {
    _fp = std::fopen(path->c_str(), "w");
    if (!_fp) {
      const int reason = errno;
      throw std::system_error(reason, std::generic_category(),
                              "cannot open log file \"" + *path + "\"");
    }
    _owns_file = true;
  } else {
    _fp = stdout;
  }
  try {
    _thread = std::thread([this] { _run(); });
  } catch (...) {
    if (_owns_file) std::fclose(_fp);
    throw;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void ModeNormalFacet::log_it(LogEntry&& entry) {
  if (_closed.load(std::memory_order_relaxed)) return;
  std::lock_guard guard(_queue_mutex);
  _queue.push_back(std::move(entry));
}

void ModeNormalFacet::save() {
  std::lock_guard guard(_lock);
  _drain();
}

void ModeNormalFacet::term_step2() {
  std::lock_guard term_guard(_term_mutex);
  {
    std::lock_guard guard(_wake_mutex);
    _finished = true;
  }
  _wake.notify_all();
  if (!_thread.joinable()) return;
  std::unique_lock lock(_wake_mutex);
  const bool ended = _wake.wait_for(lock, kTermWait, [this] { return _ended; });
  lock.unlock();
  // A writer still busy after the wait is left behind; it touches only objects that are
  // never destroyed.
  if (ended) {
    _thread.join();
  } else {
    _thread.detach();
  }
}

void ModeNormalFacet::_run() {
  int idle_count = 0;
  try {
    while (!_finished) {
      const RunnerCfg& pacing = cfg().runner_cfg;
      if (_queue_size() < static_cast<std::size_t>(std::max(0, pacing.max_entries.load())) &&
          idle_count < pacing.max_count) {
        ++idle_count;
        _sleep(pacing.loop_delay);
      } else {
        idle_count = 0;
        save();
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "vorlec writer: " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "vorlec writer: unknown failure" << std::endl;
  }
  try {
    save();
  } catch (const std::exception& e) {
    std::cerr << "vorlec writer: last drain: " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "vorlec writer: last drain: unknown failure" << std::endl;
  }
  _close_output();
  {
    std::lock_guard guard(_wake_mutex);
    _ended = true;
  }
  _wake.notify_all();
}

void ModeNormalFacet::_sleep(double seconds) {
  const auto delay = std::chrono::duration<double>(std::min(seconds, kMaxSleep));
  std::unique_lock lock(_wake_mutex);
  _wake.wait_for(lock, delay, [this] { return _finished.load(); });
}

std::size_t ModeNormalFacet::_queue_size() {
  std::lock_guard guard(_queue_mutex);
  return _queue.size();
}

// Runs with _lock held. Takes exactly the entries waiting now; later ones wait for the next
// drain.
void ModeNormalFacet::_drain() {
  if (!_fp) {
    _finished = true;
    return;
  }
  SigpipeBlock block_sigpipe;
  cfg().flush_all();
  std::vector<LogEntry> batch = std::move(_spare);
  {
    std::lock_guard guard(_queue_mutex);
    batch.swap(_queue);
  }
  auto next = batch.begin();
  for (; next != batch.end() && !_broken; ++next) _write_entry(*next);
  if (next != batch.end()) {
    // The output broke under this drain: what was not taken stays queued.
    std::lock_guard guard(_queue_mutex);
    _queue.insert(_queue.begin(), std::make_move_iterator(next),
                  std::make_move_iterator(batch.end()));
  }
  _flush_output();
  batch.clear();
  _spare = std::move(batch);
}

void ModeNormalFacet::_write_entry(const LogEntry& entry) {
  if (!is_written(entry)) return;
  if (entry.is_dot()) {
    _dot_step(entry);
    return;
  }
  Cfg& c = cfg();
  if (c.dots != 0) {
    c.dots = 0;
    _write("\n");
    c.restore_config();
  }
  _write_hourly_line(entry);
  _write(render(entry));
  _write("\n");
}

// The first dot of a run switches the writer to millisecond pacing, so each dot shows at
// once; the next ordinary entry restores the pacing from before the run.
void ModeNormalFacet::_dot_step(const LogEntry& entry) {
  Cfg& c = cfg();
  if (c.dots == 0) {
    c.save_config();
    c.runner_cfg = RunnerCfg(1, 1, 0.001);
  }
  if (c.dots >= c.max_dots) {
    _write("\n");
    c.dots = 0;
  }
  _write(_format->add_color_user_pfx(entry, "."));
  ++c.dots;
}

void ModeNormalFacet::_write_hourly_line(const LogEntry& entry) {
  Cfg& c = cfg();
  if (c.start_time == 0.0 && _format->log_format() != Cfg::log_format_elapsed) {
    c.start_time = now_dts();
    return;
  }
  if (entry.dts - c.start_time >= 3600.0) {
    _write(_format->get_full_dts(entry.dts));
    _write("\n");
  }
}

void ModeNormalFacet::_write(std::string_view text) {
  if (_broken || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), _fp) != text.size() && errno == EPIPE) {
    _broken = true;
  }
}

// A broken pipe drops the output: the next drain then ends the writer. Other write
// failures (a full disk) are retried at the next drain.
void ModeNormalFacet::_flush_output() {
  if (!_broken && std::fflush(_fp) != 0 && errno == EPIPE) _broken = true;
  std::clearerr(_fp);
  if (!_broken) return;
  // Drop the bytes still buffered: flushing them later (at exit) would meet the same
  // broken pipe outside this drain's protection.
  __fpurge(_fp);
  if (_owns_file) std::fclose(_fp);
  _fp = nullptr;
  _closed = true;
}

void ModeNormalFacet::_close_output() {
  std::lock_guard guard(_lock);
  _closed = true;
  if (_fp && _owns_file) std::fclose(_fp);
  _fp = nullptr;
}

}  // namespace vorlec
