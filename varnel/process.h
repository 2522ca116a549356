#pragma once
// Process: one started child process whose standard output and standard error are
// merged into a single pipe that the owner reads.
//
// The child is started from an argument vector (no shell). Its exit status may be
// awaited from several threads at once (the reader and a watchdog): whoever reaps it
// stores the status, every waiter then gets the same value. An exit status is the
// program's exit code, or minus the signal number when a signal ended it.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace varnel {

using Environment = std::map<std::string, std::string>;

// Why a process could not be started: `kind` names the failure ("ENOENT"), `text`
// says what failed ("No such file or directory: 'nosuchprog'").
struct StartError {
  std::string kind;
  std::string text;
};

class Process {
 public:
  // Starts argv[0] (searched in PATH when it holds no "/") in `working_dir`, with
  // standard input inherited and `env` as the environment (nullopt: inherited).
  static std::variant<std::shared_ptr<Process>, StartError> start(
      const std::vector<std::string>& argv, const std::string& working_dir,
      const std::optional<Environment>& env);

  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  pid_t pid() const { return _pid; }
  // Reads at most `max` bytes of merged output; 0 at the end of the output, or once
  // stop_reading has been called.
  std::size_t read_some(char* buffer, std::size_t max);
  // Ends reading now, from any thread: a read_some waiting for output returns 0, and so
  // does every later one. For output that never ends because a process that has left the
  // tree (an orphaned grandchild) still holds the pipe open.
  void stop_reading();
  void close_output();
  // Waits until the process has ended and returns its exit status.
  int wait();
  // Waits at most `limit`; nullopt when the process is still running.
  std::optional<int> wait_for(std::chrono::milliseconds limit);
  // The exit status once the process has been reaped.
  std::optional<int> returncode() const;

 private:
  Process(pid_t pid, int output_fd, int stop_read_fd, int stop_write_fd)
      : _pid(pid),
        _output_fd(output_fd),
        _stop_read_fd(stop_read_fd),
        _stop_write_fd(stop_write_fd) {}
  bool try_reap();
  bool wait_readable();

  pid_t _pid;
  int _output_fd;
  // A pipe whose read end turns readable when reading is to stop.
  int _stop_read_fd;
  int _stop_write_fd;
  std::atomic<bool> _stopped{false};
  mutable std::mutex _reap_lock;
  std::optional<int> _status;
};

// Runs argv to its end and returns its merged output and exit status, or nullopt
// when it cannot be started.
struct CapturedOutput {
  std::string output;
  int status = 0;
};
std::optional<CapturedOutput> capture_output(const std::vector<std::string>& argv);

}  // namespace varnel
