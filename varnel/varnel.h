#pragma once
// Varnel: the one place that knows the operating system and shell environment.
//
// The process has one instance, made on the first call of Varnel::instance() (the
// logger asks for it when its configuration is made, at program start). Making it
// detects the OS and gathers the identity data. The OS version alone is left to its first
// reader: on Linux it comes from "lsb_release -a" (a script that takes about half a
// second) and nothing at start-up needs it. After that the identity data are only read,
// from any thread. The setters
// (ut_info, set_debug, set_ut_mode, ut_curr_dir) are for set-up and take no lock.
// An OS the layer does not support ends the process through abort().

#include <chrono>
#include <concepts>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "output_lines.h"
#include "process.h"
#include "process_tree.h"
#include "shared_container.h"
#include "system_probe.h"

namespace varnel {

// Called with (line number, line) for every saved output line.
using PrintCb = std::function<void(int line_number, const std::string& line)>;

// The optional arguments of run_cmd and run_cmd_timeout, with their defaults.
struct RunCmdOptions {
  std::string working_dir = ".";
  bool use_raw_log = false;             // echo and log the lines without the "  -- " prefix
  std::optional<std::string> log_file;  // written (created or truncated) when given
  PrintCb print_cb;
  std::optional<Environment> env;  // nullopt: the current environment
  bool quiet = false;              // no echo on standard output
};

// rc: the number of exception and deprecation detections plus the exit status;
// lines: the saved lines as read (without the echo prefix).
struct RunCmdResult {
  int rc = 0;
  OutputLines lines;
};

class Varnel {
 public:
  // The process's single instance, made (and the OS identified) on first use.
  static Varnel& instance();

  // Defaults only; identification happens in init(). Instances other than the
  // process's own are for tests that inject the answers of another machine.
  explicit Varnel(SystemProbe probe = SystemProbe::real());
  Varnel(const Varnel&) = delete;
  Varnel& operator=(const Varnel&) = delete;

  // Detects the OS and gathers the identity data. Returns the abort message when the
  // OS is not supported (the instance is then not usable), else nullopt.
  std::optional<std::string> init();

  const std::string& os_name() const { return _os_name; }
  // Queried on the first call (once, whichever thread asks first); later calls return
  // the same text.
  const std::string& os_version() const;
  const std::string& runtime_version() const { return _runtime_version; }
  const std::string& root_dir() const { return _root_dir; }
  const std::string& root_dir_msys2() const { return _root_dir_msys2; }
  const std::string& userid() const { return _userid; }
  const std::string& hostname() const { return _hostname; }
  const std::vector<std::string>& os_valid() const { return _os_valid; }

  // The debug set becomes a copy of `tags` ("run", "timed", "timer").
  void set_debug(const std::set<std::string>& tags) { _debug = tags; }
  bool debug(const std::string& tag) const { return _debug.count(tag) != 0; }

  // With ut_mode on, the macOS and Ubuntu versions are fixed texts and no system
  // query is made for them.
  bool ut_mode() const { return _ut_mode; }
  void set_ut_mode(bool value) { _ut_mode = value; }
  // Identifies as `ut_os_name` and derives all identity data again for it; an
  // unsupported name aborts, as at start.
  void ut_info(const std::string& ut_os_name);

  // Flush standard output (error): the C++ stream, which reaches the C stream beneath
  // it; with `force` or on "msys2" the C stream is flushed explicitly as well.
  void stdout_flush(bool force = false) const;
  void stderr_flush(bool force = false) const;

  // Writes a line end and "ABRT {msg}" to standard output, flushes both standard
  // streams and ends the process with status 1 (exit hooks run).
  [[noreturn]] void abort(const std::string& msg = "abort occurred, exiting") const;

  // Runs `cmd` (program first, no shell; on "msys2" through the MSYS2 shell), reads
  // its merged output line by line, echoes, logs and counts the lines, and returns
  // the count plus the exit status with the saved lines. Runs in the caller's thread.
  // A command that cannot start gives the single line "EXCP varnel.run_cmd: ...".
  // An exception thrown by print_cb propagates to the caller.
  RunCmdResult run_cmd(const std::vector<std::string>& cmd, const RunCmdOptions& options = {},
                       SharedContainer* shared_container = nullptr) const;
  // A command is an argument vector; one text is never split into one.
  template <class Text>
  requires std::convertible_to<Text, std::string_view> RunCmdResult
  run_cmd(const Text& cmd, const RunCmdOptions& options = {},
          SharedContainer* shared_container = nullptr)
  const = delete;

  // run_cmd on a worker thread under a limit of `timeout` whole seconds; at the limit
  // the command's process tree is terminated, then killed. Returns the exit status of
  // the started process, 0 after a time-out, -1 when the command could not start.
  int run_cmd_timeout(int timeout, const std::vector<std::string>& cmd,
                      const RunCmdOptions& options = {},
                      const std::string& msys_tag = "NOTEPAD") const;
  template <std::floating_point Seconds>
  int run_cmd_timeout(Seconds timeout, const std::vector<std::string>& cmd,
                      const RunCmdOptions& options = {},
                      const std::string& msys_tag = "NOTEPAD") const = delete;
  template <class Text>
  requires std::convertible_to<Text, std::string_view>
  int run_cmd_timeout(int timeout, const Text& cmd, const RunCmdOptions& options = {},
                      const std::string& msys_tag = "NOTEPAD") const = delete;

  // The MSYS2 watch: scans the process list for command lines holding `msys_tag`
  // (case-insensitive), appends their ids to the container's pids, moves its state
  // and answers with that state.
  std::string msys_watch(const std::string& msys_tag, SharedContainer& container) const;
  // Replaces the process listing the MSYS2 watch uses (for tests).
  void set_process_lister(std::function<std::vector<ProcInfo>()> lister) {
    _process_lister = std::move(lister);
  }

  // Path translations; nullopt for an empty path. A leading "~" or "~user" is
  // expanded first. With `force` or on "msys2", "/c/rest" <-> "C:/rest".
  std::optional<std::string> xlat_to_win(const std::string& path, bool force = false) const;
  std::optional<std::string> xlat_to_posix(const std::string& path, bool force = false) const;
  // xlat_to_posix without force, with the home directory written as "~".
  std::optional<std::string> xlat_dir_to_relative(const std::string& path) const;
  // ut_curr_dir when set, else the working directory with "/" separators.
  std::string curr_repo_dir() const;
  // The last component of the real working directory, normalised.
  std::string curr_repo_name() const;

  // When set, reported as the current directory by curr_repo_dir().
  std::optional<std::string> ut_curr_dir;

 private:
  friend struct VarnelTestAccess;

  std::string check_timer(std::chrono::steady_clock::time_point start, int timeout,
                          bool worker_ended, const std::string& msys_tag,
                          SharedContainer& container) const;
  void terminate_process_tree(int timeout, SharedContainer& container) const;
  std::optional<int> kill_process_tree(SharedContainer& container, const std::string& action) const;
  int kill_msys2_process_tree(const SharedContainer& container) const;
  std::optional<int> kill_posix_process_tree(const SharedContainer& container,
                                             const std::string& action) const;
  std::string expand_user(const std::string& path) const;

  std::string detect_os() const;
  std::optional<std::string> set_all_data();
  std::string ubuntu_version() const;
  std::string macos_version() const;
  void set_user_and_host();

  SystemProbe _probe;
  std::string _os_name;
  // Empty until os_version() asks the system; set_all_data fills it at once only where
  // no command has to run.
  mutable std::optional<std::string> _os_version;
  mutable std::mutex _os_version_mutex;
  std::string _runtime_version;
  std::string _root_dir;
  std::string _root_dir_msys2;
  std::string _userid;
  std::string _hostname;
  std::vector<std::string> _os_valid;
  std::set<std::string> _debug;
  bool _ut_mode = false;
  std::function<std::vector<ProcInfo>()> _process_lister = list_processes_with_cmdline;
};

// Parses the output of "lsb_release -a" into "Ubuntu {release} {codename}", with
// "notset" for a part the output does not name.
std::string ubuntu_version_from_lsb(const std::string& output);

// The node name in lower case with every ".local" removed.
std::string normalize_hostname(const std::string& nodename);

}  // namespace varnel
