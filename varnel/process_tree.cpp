/*
 * Takes snapshots of the process table from /proc, picks the descendants of a process out of such
 * a snapshot, and signals single processes. Listing reads the numeric directory names first and
 * then each process on its own, so one that ends in between is just skipped. The tree walk works
 * purely on the table it is given. Entries may therefore be out of date by the time a signal is
 * sent, which is why sending reads the process again and compares start times.
 */
#include "process_tree.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>

#include "process.h"

namespace varnel {
namespace {

// Reads to the end of the stream rather than by file size, since files in /proc commonly report
// size 0. An empty file gives an empty text; nullopt means it could not be opened.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<pid_t> numeric_entries(const char* dir_path) {
  std::vector<pid_t> pids;
  DIR* dir = opendir(dir_path);
  if (dir == nullptr) return pids;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // Names such as "self" must be kept from stoi, which would throw on them.
    if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit))
      pids.push_back(std::stoi(name));
  }
  closedir(dir);
  // readdir promises no order; the ascending lists of the callers rest on this sort.
  std::sort(pids.begin(), pids.end());
  return pids;
}

}  // namespace

std::optional<ProcEntry> read_proc_entry(pid_t pid) {
  auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  // "pid (name) state ppid ..."; the name may hold blanks and parentheses.
  auto open = stat->find('(');
  // Searching from the end finds the true end of the name: "42 (a) b) S 1" gives "a) b".
  auto close = stat->rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  ProcEntry entry;
  entry.pid = pid;
  entry.name = stat->substr(open + 1, close - open - 1);
  std::istringstream fields(stat->substr(close + 1));
  std::string field;
  std::vector<std::string> rest;
  while (fields >> field) rest.push_back(field);
  // rest[0] is the third field of the stat line, so rest[k] is field k + 3 and the start time,
  // field 22, is rest[19].
  if (rest.size() < 20) return std::nullopt;
  entry.state = rest[0].empty() ? '?' : rest[0][0];
  entry.ppid = static_cast<pid_t>(std::stol(rest[1]));
  entry.start_time = std::stoull(rest[19]);
  return entry;
}

std::vector<ProcEntry> list_proc_entries() {
  std::vector<ProcEntry> entries;
  for (pid_t pid : numeric_entries("/proc")) {
    if (auto entry = read_proc_entry(pid)) entries.push_back(*entry);
  }
  return entries;
}

// Children are recorded when their parent is taken off the stack, which puts each after its
// parent. With 1 the parent of 2 and 3, and 2 the parent of 4, the result is 2, 3, 4.
std::vector<ProcEntry> descendants_of(pid_t root, const std::vector<ProcEntry>& table) {
  std::map<pid_t, std::vector<const ProcEntry*>> children;
  for (const ProcEntry& entry : table) children[entry.ppid].push_back(&entry);
  std::vector<ProcEntry> found;
  std::vector<pid_t> stack{root};
  std::vector<pid_t> seen;
  while (!stack.empty()) {
    pid_t parent = stack.back();
    stack.pop_back();
    // Guards against parent links that form a loop, which would otherwise keep the walk going
    // forever.
    if (std::find(seen.begin(), seen.end(), parent) != seen.end()) continue;
    seen.push_back(parent);
    for (const ProcEntry* child : children[parent]) {
      if (child->pid == root) continue;
      found.push_back(*child);
      stack.push_back(child->pid);
    }
  }
  return found;
}

std::vector<ProcInfo> list_processes_with_cmdline() {
  std::vector<ProcInfo> processes;
  for (const ProcEntry& entry : list_proc_entries()) {
    if (entry.state == 'Z') continue;
    auto raw = read_file("/proc/" + std::to_string(entry.pid) + "/cmdline");
    if (!raw) continue;
    while (!raw->empty() && raw->back() == '\0') raw->pop_back();
    // The arguments are separated by NUL bytes. The trailing ones are already gone, so "ls\0-l\0"
    // becomes "ls -l" without a blank at the end.
    std::replace(raw->begin(), raw->end(), '\0', ' ');
    processes.push_back({entry.pid, entry.name, *raw});
  }
  return processes;
}

bool send_signal(const ProcEntry& process, int signal) {
  auto now = read_proc_entry(process.pid);
  if (!now || now->start_time != process.start_time) return false;
  if (::kill(process.pid, signal) == 0) return true;
  // The process ended after the check above.
  if (errno == ESRCH) return false;
  if (errno == EPERM) {
    capture_output({"sudo", "kill", signal == SIGKILL ? "-9" : "-15", std::to_string(process.pid)});
  }
  // True says that the process was still there, not that the signal reached it.
  return true;
}

}  // namespace varnel
