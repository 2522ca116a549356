#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace varnel {
namespace {

StartError start_error(int err, const std::string& subject) {
  const char* name = strerrorname_np(err);
  return {name != nullptr ? name : "OSError",
          std::string(std::strerror(err)) + ": '" + subject + "'"};
}

int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return -WTERMSIG(wait_status);
  return wait_status;
}

// Owns the C arrays that posix_spawn wants.
struct CStrings {
  std::vector<std::string> texts;
  std::vector<char*> pointers;
  explicit CStrings(std::vector<std::string> from) : texts(std::move(from)) {
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
  }
};

std::vector<std::string> env_entries(const Environment& env) {
  std::vector<std::string> entries;
  for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
  return entries;
}

// The child gets default handling of the signals a parent commonly ignores, and an
// empty signal mask, so it behaves as if started from a shell.
void child_signal_setup(posix_spawnattr_t& attr) {
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigset_t empty;
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

int spawn_with_pipe(const std::vector<std::string>& argv, const std::string& working_dir,
                    const std::optional<Environment>& env, int write_end, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
  posix_spawn_file_actions_adddup2(&actions, write_end, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, write_end, STDERR_FILENO);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  child_signal_setup(attr);
  CStrings args(argv);
  std::optional<CStrings> envp;
  if (env) envp.emplace(env_entries(*env));
  int err = posix_spawnp(&pid, argv[0].c_str(), &actions, &attr, args.pointers.data(),
                         envp ? envp->pointers.data() : environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return err;
}

}  // namespace

std::variant<std::shared_ptr<Process>, StartError> Process::start(
    const std::vector<std::string>& argv, const std::string& working_dir,
    const std::optional<Environment>& env) {
  if (argv.empty()) return StartError{"EINVAL", "empty argument vector"};
  struct stat info {};
  if (stat(working_dir.c_str(), &info) != 0) return start_error(errno, working_dir);
  if (!S_ISDIR(info.st_mode)) return start_error(ENOTDIR, working_dir);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return start_error(errno, argv[0]);
  int stop[2];
  if (pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0) {
    int err = errno;
    close(ends[0]);
    close(ends[1]);
    return start_error(err, argv[0]);
  }
  pid_t pid = -1;
  int err = spawn_with_pipe(argv, working_dir, env, ends[1], pid);
  close(ends[1]);
  if (err != 0) {
    for (int fd : {ends[0], stop[0], stop[1]}) close(fd);
    return start_error(err, argv[0]);
  }
  // Reads never block in read(): a reader waits in poll, where stop_reading can wake it.
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return std::shared_ptr<Process>(new Process(pid, ends[0], stop[0], stop[1]));
}

Process::~Process() {
  close_output();
  close(_stop_read_fd);
  close(_stop_write_fd);
  try_reap();  // a child still running is left alone; it is not ours to stop here
}

std::size_t Process::read_some(char* buffer, std::size_t max) {
  if (_output_fd < 0 || _stopped.load()) return 0;
  for (;;) {
    ssize_t got = read(_output_fd, buffer, max);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
    if (!wait_readable()) return 0;
  }
}

// Waits until output can be read; false when reading is to stop.
bool Process::wait_readable() {
  for (;;) {
    pollfd waiting[2] = {{_output_fd, POLLIN, 0}, {_stop_read_fd, POLLIN, 0}};
    int ready = poll(waiting, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || waiting[1].revents != 0) return false;
    return true;
  }
}

void Process::stop_reading() {
  _stopped.store(true);
  char byte = 1;
  // The pipe holds the byte from now on, so every later wait ends at once as well.
  [[maybe_unused]] ssize_t written = write(_stop_write_fd, &byte, 1);
}

void Process::close_output() {
  if (_output_fd >= 0) close(_output_fd);
  _output_fd = -1;
}

bool Process::try_reap() {
  std::lock_guard<std::mutex> guard(_reap_lock);
  if (_status) return true;
  int wait_status = 0;
  pid_t done = waitpid(_pid, &wait_status, WNOHANG);
  if (done == _pid) _status = status_of(wait_status);
  return _status.has_value();
}

std::optional<int> Process::wait_for(std::chrono::milliseconds limit) {
  // Polling keeps waiters from blocking each other inside waitpid; the pause grows
  // to 10 ms, which is far below any limit the runner uses.
  auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = std::chrono::microseconds(200);
  while (!try_reap()) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
  }
  return returncode();
}

int Process::wait() {
  while (!wait_for(std::chrono::hours(24))) {
  }
  return *returncode();
}

std::optional<int> Process::returncode() const {
  std::lock_guard<std::mutex> guard(_reap_lock);
  return _status;
}

std::optional<CapturedOutput> capture_output(const std::vector<std::string>& argv) {
  auto started = Process::start(argv, ".", std::nullopt);
  auto* process = std::get_if<std::shared_ptr<Process>>(&started);
  if (process == nullptr) return std::nullopt;
  CapturedOutput result;
  char buffer[4096];
  while (std::size_t got = (*process)->read_some(buffer, sizeof buffer))
    result.output.append(buffer, got);
  (*process)->close_output();
  result.status = (*process)->wait();
  return result;
}

}  // namespace varnel
