#pragma once
// Process listing from /proc and stopping a process tree.
//
// A process is identified by its id and its start time, so that a signal is never sent
// to an unrelated process that took over the id of one that ended meanwhile.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace varnel {

struct ProcEntry {
  pid_t pid = 0;
  pid_t ppid = 0;
  unsigned long long start_time = 0;  // in clock ticks since boot
  char state = '?';                   // 'Z' for a zombie
  std::string name;                   // the short program name
};

// One process as the MSYS2 watch sees it: id, name and command line (the arguments
// joined with blanks, or an empty text).
struct ProcInfo {
  pid_t pid = 0;
  std::string name;
  std::string cmdline;
};

// The entry of one process, or nullopt when it does not exist (any more).
std::optional<ProcEntry> read_proc_entry(pid_t pid);

// All processes, in ascending id order; processes that vanish while being read are left out.
std::vector<ProcEntry> list_proc_entries();

// All descendants of `root` in `table`, recursively, each listed after its parent.
std::vector<ProcEntry> descendants_of(pid_t root, const std::vector<ProcEntry>& table);

// All processes with name and command line, in ascending id order, leaving out those
// that vanish, refuse access or are zombies while being listed.
std::vector<ProcInfo> list_processes_with_cmdline();

// Sends `signal` to the process unless it has ended (or its id now names another
// process). When access is refused, runs "sudo" "kill" "-15"/"-9" with the id and
// ignores its outcome. Returns false when the process no longer existed.
bool send_signal(const ProcEntry& process, int signal);

}  // namespace varnel
