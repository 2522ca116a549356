// Varnel::run_cmd_timeout: a command under a time limit, the MSYS2 watch, and stopping
// the command's process tree.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "console.h"
#include "varnel.h"

namespace varnel {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWatchPeriod = std::chrono::milliseconds(300);
constexpr auto kTerminateGrace = std::chrono::milliseconds(1000);
constexpr auto kMsys2KillPause = std::chrono::milliseconds(10);

const char* const kMsysIgnoredNames[] = {"backgroundTaskHost.exe",
                                         "conhost.exe",
                                         "Code.exe",
                                         "dllhost.exe",
                                         "dasHost.exe",
                                         "FileCoAuth.exe",
                                         "RuntimeBroker.exe",
                                         "svchost.exe",
                                         "SystemSettings.exe",
                                         "SystemOptimizer.exe",
                                         "OneDrive.exe",
                                         "OpenConsole.exe"};

std::string lower(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

std::string pad_right(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// "[1234, 1240]", the way the ids are shown in the debug lines.
std::string pids_text(const std::vector<pid_t>& pids) {
  std::string text = "[";
  for (std::size_t k = 0; k < pids.size(); ++k)
    text += (k == 0 ? "" : ", ") + std::to_string(pids[k]);
  return text + "]";
}

// The started argument vector from its third argument on (on MSYS2 the shell's command).
std::string command_text(const std::vector<std::string>& cmd) {
  std::string text;
  for (std::size_t k = 2; k < cmd.size(); ++k) text += (k == 2 ? "" : " ") + cmd[k];
  return text;
}

std::string one_decimal(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// The worker thread's end, which the watching thread waits for alongside the clock.
struct WorkerEnd {
  std::mutex lock;
  std::condition_variable changed;
  bool ended = false;
  std::exception_ptr error;

  void mark(std::exception_ptr thrown) {
    std::lock_guard<std::mutex> guard(lock);
    ended = true;
    error = thrown;
    changed.notify_all();
  }
  bool has_ended() {
    std::lock_guard<std::mutex> guard(lock);
    return ended;
  }
  // Wakes a thread in wait_until to look at its condition again.
  void wake() {
    std::lock_guard<std::mutex> guard(lock);
    changed.notify_all();
  }
  // Waits until `condition` holds or the worker has ended; the worker calls wake (or mark)
  // whenever the condition may have changed, so nothing is polled.
  void wait_until(const std::function<bool()>& condition) {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return ended || condition(); });
  }
  // Sleeps `period`, or less when the worker ends meanwhile and `wake_early` is set.
  void sleep(std::chrono::milliseconds period, bool wake_early) {
    std::unique_lock<std::mutex> guard(lock);
    if (wake_early) {
      changed.wait_for(guard, period, [this] { return ended; });
    } else {
      guard.unlock();
      std::this_thread::sleep_for(period);
    }
  }
};

}  // namespace

int Varnel::run_cmd_timeout(int timeout, const std::vector<std::string>& cmd,
                            const RunCmdOptions& options, const std::string& msys_tag) const {
  SharedContainer container;
  WorkerEnd worker_end;
  container.on_fill = [&worker_end] { worker_end.wake(); };
  std::thread worker([&] {
    try {
      run_cmd(cmd, options, &container);
      worker_end.mark(nullptr);
    } catch (...) {
      worker_end.mark(std::current_exception());
    }
  });
  // A command that cannot start never fills the container; the worker's end ends the wait.
  worker_end.wait_until([&container] { return container.filled(); });
  if (!container.filled()) {
    worker.join();
    if (worker_end.error) std::rethrow_exception(worker_end.error);
    write_stdout("[timeout] " + rc_field(-1) + " process failed to start\n");
    stdout_flush();
    return -1;
  }
  Clock::time_point start = Clock::now();
  if (debug("timed")) {
    write_stdout("varnel.run_cmd_timeout: pids=" + pids_text(container.pids) + " cmd=\"" +
                 command_text(container.cmd) + "\"\n");
  }
  bool msys2 = _os_name == "msys2";
  std::string answer;
  do {
    worker_end.sleep(kWatchPeriod, !msys2);
    answer = check_timer(start, timeout, worker_end.has_ended(), msys_tag, container);
  } while (answer != "cmd-dead" && answer != "timer_expired");
  bool timed_out = answer == "timer_expired";
  if (timed_out) {
    terminate_process_tree(timeout, container);
    // A process that left the tree (an orphaned grandchild) may still hold the output pipe
    // open: the worker stops reading now instead of waiting for that process to end.
    container.proc->stop_reading();
  }
  worker.join();
  if (worker_end.error) std::rethrow_exception(worker_end.error);
  int result = 0;
  if (timed_out) {
    write_stdout("[timeout] " + rc_field(0) + " process ended due to timeout\n");
  } else {
    result = container.proc->wait();
    write_stdout("[timeout] " + rc_field(result) + " process finished before timeout\n");
  }
  stdout_flush();
  return result;
}

std::string Varnel::check_timer(Clock::time_point start, int timeout, bool worker_ended,
                                const std::string& msys_tag, SharedContainer& container) const {
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  if (elapsed > timeout) return "timer_expired";
  if (_os_name == "msys2") {
    if (debug("timed")) {
      double now =
          std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
              .count();
      write_stdout("varnel.check_timer_msys2:  " + one_decimal(elapsed) + " " + one_decimal(now) +
                   " " + std::string(34, '=') + "\n");
    }
    return msys_watch(msys_tag, container);
  }
  return worker_ended ? "cmd-dead" : "cmd-running";
}

std::string Varnel::msys_watch(const std::string& msys_tag, SharedContainer& container) const {
  std::vector<ProcInfo> processes = _process_lister();
  std::sort(processes.begin(), processes.end(),
            [](const ProcInfo& a, const ProcInfo& b) { return a.pid < b.pid; });
  std::string tag = lower(msys_tag);
  std::string scan = "cmd-not-found";
  for (const ProcInfo& process : processes) {
    if (std::find(std::begin(kMsysIgnoredNames), std::end(kMsysIgnoredNames), process.name) !=
        std::end(kMsysIgnoredNames))
      continue;
    std::string cmdline = lower(process.cmdline);
    if (cmdline.find(tag) == std::string::npos) continue;
    scan = "cmd-running";
    if (std::find(container.pids.begin(), container.pids.end(), process.pid) ==
        container.pids.end()) {
      container.pids.push_back(process.pid);
    }
    if (debug("timed")) {
      write_stdout("w:**" + pad_right(std::to_string(process.pid), 5) + " " +
                   pad_right(process.name, 20) + " " + cmdline + "\n");
    }
  }
  if (container.state == "cmd-not-found" && scan == "cmd-running") {
    container.state = "cmd-running";
  } else if (container.state == "cmd-running" && scan == "cmd-not-found") {
    container.state = "cmd-dead";
  } else if (debug("timed")) {
    write_stdout("varnel.check_timer_msys2: state:" + scan + " shared:" + container.state + "\n");
  }
  stdout_flush();
  // The container's state, not the scan: a run ends as soon as the tagged program has gone.
  return container.state;
}

void Varnel::terminate_process_tree(int timeout, SharedContainer& container) const {
  write_stdout("\n[timeout] exceeded " + std::to_string(timeout) + "s, terminating process...\n");
  stdout_flush();
  if (auto rc = kill_process_tree(container, "terminate")) {
    write_stdout("[timeout] " + rc_field(*rc) + " process terminated gracefully\n");
  } else {
    write_stdout("[timeout] process did not terminate, killing process...\n");
    stdout_flush();
    auto killed = kill_process_tree(container, "kill");
    write_stdout("[timeout] " + rc_field(killed.value_or(0)) + " process forcefully killed\n");
  }
  stdout_flush();
}

std::optional<int> Varnel::kill_process_tree(SharedContainer& container,
                                             const std::string& action) const {
  if (_os_name == "msys2") return kill_msys2_process_tree(container);
  return kill_posix_process_tree(container, action);
}

int Varnel::kill_msys2_process_tree(const SharedContainer& container) const {
  write_stdout("[timeout] MSYS2 detected...\n");
  if (debug("timer")) {
    write_stdout("varnel._kill_msys2_process_tree: pids=" + pids_text(container.pids) + " cmd=\"" +
                 command_text(container.cmd) + "\"\n");
  }
  for (pid_t pid : container.pids) {
    if (auto process = read_proc_entry(pid)) {
      send_signal(*process, SIGKILL);
      std::this_thread::sleep_for(kMsys2KillPause);
    }
  }
  return 0;
}

// Descendants first, deepest last found first, then the started process; "terminate"
// then waits at most 1 s (nullopt when it has not ended), "kill" without limit.
std::optional<int> Varnel::kill_posix_process_tree(const SharedContainer& container,
                                                   const std::string& action) const {
  int signal = action == "kill" ? SIGKILL : SIGTERM;
  std::vector<ProcEntry> table = list_proc_entries();
  pid_t root = container.pids.front();
  auto root_entry = std::find_if(table.begin(), table.end(),
                                 [root](const ProcEntry& e) { return e.pid == root; });
  if (root_entry != table.end()) {
    std::vector<ProcEntry> descendants = descendants_of(root, table);
    for (auto it = descendants.rbegin(); it != descendants.rend(); ++it) send_signal(*it, signal);
    send_signal(*root_entry, signal);
  }
  if (signal == SIGTERM) return container.proc->wait_for(kTerminateGrace);
  return container.proc->wait();
}

}  // namespace varnel
