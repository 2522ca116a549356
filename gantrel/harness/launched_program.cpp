/*
 * Runs one program as a child process and follows it from fork to exit status. launch() builds on
 * start() and then keeps trying to connect the harness, while exit() works through the program's
 * menu and stop() uses signals. running() and the waits all go through wait_exit(), which keeps
 * the status once it has one. A new start() is accepted only after the earlier child has ended.
 */
#include "launched_program.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "child_exit.h"
#include "gantrel_harness.h"

namespace gantrel {

namespace {

// Runs in the child between fork and exec: only async-signal-safe calls. `errors` is null
// when standard error shares the output file.
[[noreturn]] void exec_child(const char* working_dir, const char* output, const char* errors,
                             char* const argv[]) {
  // Status 126 means the directory or an output file could not be set up, 127 that execv failed.
  // The parent learns this only through the exit status, since start() reports success once fork
  // has worked. _exit skips the exit handlers and stdio buffers copied from the parent.
  if (::chdir(working_dir) != 0) ::_exit(126);
  int out = ::open(output, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err =
      errors == nullptr ? out : ::open(errors, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0 || err < 0) ::_exit(126);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  ::execv(argv[0], argv);
  ::_exit(127);
}

// file as an absolute path: the child changes to the working directory before it opens it.
std::filesystem::path beside(const std::filesystem::path& working_dir,
                             const std::filesystem::path& file) {
  // With the parent in /tmp, working_dir "run" and file "out.txt" give /tmp/run/out.txt; a
  // relative path would be looked up from inside run after the child's chdir.
  return file.is_absolute() ? file : std::filesystem::absolute(working_dir / file);
}

}  // namespace

LaunchedProgram::~LaunchedProgram() { stop(); }

AckNak LaunchedProgram::launch(GantrelHarness& harness, const std::filesystem::path& program,
                               const std::filesystem::path& working_dir,
                               const std::vector<std::string>& args,
                               std::chrono::milliseconds timeout,
                               const std::filesystem::path& output_file,
                               const std::filesystem::path& error_file) {
  auto fail = [](std::string reason) { return AckNak{"launch", "nak", std::move(reason)}; };
  AckNak started = start(program, working_dir, args, output_file, error_file);
  if (started.failed()) return fail(started.reason.value_or(""));
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!harness.is_connected()) {
    // Checked before the deadline, so a program that has died is reported with its status and not
    // as a timeout. A timeout leaves the program running.
    if (auto status = wait_exit(std::chrono::milliseconds(0)))
      return fail("the program ended at start-up with status " + std::to_string(*status) +
                  "; its output is in " + _output.string());
    if (std::chrono::steady_clock::now() >= deadline)
      return fail("the program did not answer within " + std::to_string(timeout.count()) + " ms");
    harness.connect();
  }
  return AckNak{"launch", "ack", std::nullopt};
}

AckNak LaunchedProgram::start(const std::filesystem::path& program,
                              const std::filesystem::path& working_dir,
                              const std::vector<std::string>& args,
                              const std::filesystem::path& output_file,
                              const std::filesystem::path& error_file) {
  auto fail = [](std::string reason) { return AckNak{"start", "nak", std::move(reason)}; };
  if (running()) return fail("the program is already running (pid " + std::to_string(_pid) + ")");
  std::error_code ec;
  if (!std::filesystem::is_directory(working_dir, ec))
    return fail("working directory " + working_dir.string() + " does not exist");
  // Absolute, since the child changes to the working directory before it starts the program.
  std::vector<std::string> words = {std::filesystem::absolute(program).string(), "--ver-mode"};
  words.insert(words.end(), args.begin(), args.end());
  // The pointers refer to the strings in words, so words must not change from here on. Everything
  // the child needs is built before fork, as allocating memory in the child is not
  // async-signal-safe.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  _output = beside(working_dir, output_file);
  _error = error_file.empty() ? _output : beside(working_dir, error_file);
  const std::string dir = working_dir.string(), out = _output.string(), err = _error.string();
  // One file opened twice would give two separate offsets, and the two streams would overwrite
  // each other; null makes the child share one descriptor.
  const char* const separate_err = _error == _output ? nullptr : err.c_str();
  _exit_status.reset();
  _pid = ::fork();
  if (_pid == 0) exec_child(dir.c_str(), out.c_str(), separate_err, argv.data());
  if (_pid < 0) return fail("fork failed");
  return AckNak{"start", "ack", std::nullopt};
}

ExitResult LaunchedProgram::exit(GantrelHarness& harness, const std::vector<Json>& answers,
                                 std::chrono::milliseconds wait) {
  ExitResult out;
  out.rsp = "exit";
  auto fail = [&](std::string reason) {
    out.value = "nak";
    out.reason = std::move(reason);
    return out;
  };
  if (!running()) return fail("the program is not running");
  for (std::size_t i = 0; i < answers.size(); ++i) {
    AckNak queued = harness.queue_dialog(answers[i], i == 0);
    if (queued.failed())
      return fail("queueing the answer " + answers[i].dump() + ": " + *queued.reason);
  }
  AckNak chosen = harness.menu_click({"File", "Exit"});
  // The program may end before it answers: only a refusal counts, not a lost answer.
  if (chosen.failed() && running() && chosen.reason != "response is empty")
    return fail("File/Exit: " + *chosen.reason);
  // Returns at once when the running() call above has already collected the status.
  out.status = wait_exit(wait);
  if (!out.status)
    return fail("the program still runs " + std::to_string(wait.count()) +
                " ms after File/Exit (a dialog may wait for an answer)");
  harness.term();
  out.value = "ack";
  return out;
}

bool LaunchedProgram::running() { return _pid > 0 && !wait_exit(std::chrono::milliseconds(0)); }

std::optional<int> LaunchedProgram::wait_exit(std::chrono::milliseconds wait) {
  // A child can be reaped only once, so the first status is kept and later calls return it without
  // waiting.
  if (!_exit_status && _pid > 0) _exit_status = wait_child_exit(_pid, wait);
  return _exit_status;
}

std::optional<int> LaunchedProgram::stop(std::chrono::milliseconds grace) {
  // No signal goes out once the child has been reaped, because the system may have given its pid
  // to another process.
  if (!running()) return _exit_status;
  ::kill(_pid, SIGTERM);
  if (auto status = wait_exit(grace)) return status;
  ::kill(_pid, SIGKILL);
  return wait_exit(std::chrono::seconds(5));
}

}  // namespace gantrel
