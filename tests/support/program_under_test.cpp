/*
 * Forks and execs the built program with its output sent to files, then follows it by process id
 * until its exit status is collected. The constructor makes the directories the start needs; start
 * waits for the port and hands over to start_beside_another, which does the fork. The process id
 * and the stored exit status are the shared state: running, stop and the destructor learn the
 * program's fate through wait_exit. Output is read back from the files, so it can still be read
 * after the program has ended.
 */
#include "program_under_test.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "gantrel/harness/child_exit.h"

#ifndef ORDINEX_BIN
#error "ORDINEX_BIN must name the built program"
#endif

namespace ordinex::e2e {

namespace {

constexpr int automation_port = 5001;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(const std::string& work_dir, const std::string& out_path,
                             const std::string& err_path, std::vector<char*>& argv) {
  // Both files are opened before chdir, so their paths resolve against the parent's directory.
  // O_TRUNC drops what an earlier start in the same directory wrote.
  int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // _exit rather than exit: the child must not run the parent's exit handlers or flush its copied
  // stream buffers.
  if (out < 0 || err < 0 || ::chdir(work_dir.c_str()) != 0) ::_exit(127);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

ProgramUnderTest::ProgramUnderTest() {
  // mkdtemp overwrites the six X in place, so it needs a writable buffer, which then holds the
  // real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "ordinex-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    _error = "cannot create a temporary directory";
    return;
  }
  _base_dir = pattern;
  _work_dir = _base_dir / "work";
  std::filesystem::create_directory(_work_dir);
}

ProgramUnderTest::~ProgramUnderTest() {
  stop();
  std::error_code ignored;
  if (!_keep && !_base_dir.empty()) std::filesystem::remove_all(_base_dir, ignored);
}

bool ProgramUnderTest::port_in_use() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(automation_port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool in_use = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return in_use;
}

bool ProgramUnderTest::start(const std::vector<std::string>& extra_args,
                             std::chrono::seconds wait) {
  // Empty when the constructor failed; its message in _error is kept.
  if (_base_dir.empty()) return false;
  auto deadline = std::chrono::steady_clock::now() + wait;
  while (port_in_use()) {
    if (std::chrono::steady_clock::now() > deadline) {
      _error = "port 5001 is busy: another program in verification mode is running";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return start_beside_another(extra_args);
}

bool ProgramUnderTest::start_beside_another(const std::vector<std::string>& extra_args) {
  if (_base_dir.empty()) return false;
  // All strings and the argument array are built before the fork, since the child must not
  // allocate. argv points into args, so args must not change once argv is filled.
  std::vector<std::string> args = {ORDINEX_BIN, "--ver-mode"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string work = _work_dir.string();
  std::string out = (_base_dir / "stdout.txt").string();
  std::string err = (_base_dir / "stderr.txt").string();
  _exit_status.reset();  // a test may start the program again after it ended
  _pid = ::fork();
  if (_pid == 0) exec_child(work, out, err, argv);
  if (_pid < 0) _error = "fork failed";
  return _pid > 0;
}

std::optional<int> ProgramUnderTest::wait_exit(std::chrono::milliseconds wait) {
  // A child can be waited for only once, so a stored status is returned as it is.
  if (!_exit_status && _pid > 0) _exit_status = gantrel::wait_child_exit(_pid, wait);
  return _exit_status;
}

// The zero wait makes this a poll; it also stores the status of a program found to have ended.
bool ProgramUnderTest::running() { return _pid > 0 && !wait_exit(std::chrono::milliseconds(0)); }

void ProgramUnderTest::stop() {
  if (!running()) return;
  ::kill(_pid, SIGTERM);
  if (wait_exit(std::chrono::seconds(5))) return;
  ::kill(_pid, SIGKILL);
  wait_exit(std::chrono::seconds(5));
}

std::string ProgramUnderTest::stdout_text() const { return read_file(_base_dir / "stdout.txt"); }
std::string ProgramUnderTest::stderr_text() const { return read_file(_base_dir / "stderr.txt"); }

bool ProgramUnderTest::wait_for_stdout(const std::string& text, std::chrono::milliseconds wait) {
  // The text is looked for before the clock, so even a wait of zero makes one check.
  auto deadline = std::chrono::steady_clock::now() + wait;
  while (stdout_text().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

}  // namespace ordinex::e2e
