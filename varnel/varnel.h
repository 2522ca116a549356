#pragma once
// Varnel: the one place that knows the operating system and shell environment.
//
// The process has one instance, made on the first call of Varnel::instance() (the
// logger asks for it when its configuration is made, at program start). Making it
// detects the OS and gathers the identity data; on Linux that runs "lsb_release -a".
// After that the identity data are only read, from any thread. The setters
// (ut_info, set_debug, set_ut_mode, ut_curr_dir) are for set-up and take no lock.
// An OS the layer does not support ends the process through abort().

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "system_probe.h"

namespace varnel {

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
  const std::string& os_version() const { return _os_version; }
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

  // When set, reported as the current directory by curr_repo_dir().
  std::optional<std::string> ut_curr_dir;

 private:
  std::string detect_os() const;
  std::optional<std::string> set_all_data();
  std::string ubuntu_version() const;
  std::string macos_version() const;
  void set_user_and_host();

  SystemProbe _probe;
  std::string _os_name;
  std::string _os_version;
  std::string _runtime_version;
  std::string _root_dir;
  std::string _root_dir_msys2;
  std::string _userid;
  std::string _hostname;
  std::vector<std::string> _os_valid;
  std::set<std::string> _debug;
  bool _ut_mode = false;
};

// Parses the output of "lsb_release -a" into "Ubuntu {release} {codename}", with
// "notset" for a part the output does not name.
std::string ubuntu_version_from_lsb(const std::string& output);

// The node name in lower case with every ".local" removed.
std::string normalize_hostname(const std::string& nodename);

}  // namespace varnel
