#pragma once
// SharedContainer: what run_cmd tells run_cmd_timeout about the command it started.
//
// The worker fills proc, pids and cmd at once and then publishes them; the watching
// thread reads nothing before filled() is true. After that only the watching thread
// changes pids and state (the MSYS2 watch), and the worker does not read them.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "process.h"

namespace varnel {

struct SharedContainer {
  std::shared_ptr<Process> proc;
  std::vector<pid_t> pids;              // the started process first, then tagged MSYS2 processes
  std::vector<std::string> cmd;         // the argument vector actually started
  std::string state = "cmd-not-found";  // "cmd-not-found" -> "cmd-running" -> "cmd-dead"
  // Called by the worker right after fill, so that the watching thread need not poll.
  std::function<void()> on_fill;

  void fill(std::shared_ptr<Process> started, std::vector<std::string> argv) {
    proc = std::move(started);
    pids = {proc->pid()};
    cmd = std::move(argv);
    state = "cmd-not-found";
    _filled.store(true, std::memory_order_release);
    if (on_fill) on_fill();
  }
  bool filled() const { return _filled.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> _filled{false};
};

}  // namespace varnel
