// A program started in verification mode for a test: launch() starts it in a working
// directory, with its output in a file there, and connects the harness as soon as the
// program answers "pong" (start() only starts it); exit() leaves it as a person does (File,
// Exit) and gives its exit status; stop() ends one that hangs. The destructor stops a
// program that still runs. Not copyable; one test thread uses it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ack_nak.h"

namespace gantrel {

class GantrelHarness;

// The result of LaunchedProgram::exit: the program's exit status once it ended, or the
// failure that says why it did not.
struct ExitResult : AckNak {
  std::optional<int> status;
};

class LaunchedProgram {
 public:
  LaunchedProgram() = default;
  ~LaunchedProgram();
  LaunchedProgram(const LaunchedProgram&) = delete;
  LaunchedProgram& operator=(const LaunchedProgram&) = delete;

  // Starts `program` with "--ver-mode" and `args` in `working_dir` (standard output and
  // error go to `output_file`, relative to working_dir unless absolute), then connects
  // `harness` (which must be initialised) and waits until the program answers, up to
  // `timeout`. Fails, with the reason, when the program cannot start, ends during
  // start-up (its exit status and output file named) or never answers.
  AckNak launch(GantrelHarness& harness, const std::filesystem::path& program,
                const std::filesystem::path& working_dir, const std::vector<std::string>& args = {},
                std::chrono::milliseconds timeout = std::chrono::seconds(30),
                const std::filesystem::path& output_file = "program-output.txt",
                const std::filesystem::path& error_file = {});
  // Starts the program as launch() does, without connecting a harness: for a program that
  // is meant to end at start-up, or that another driver connects to. Standard error goes to
  // `error_file` when one is given (relative to working_dir unless absolute), else to
  // `output_file` with standard output.
  AckNak start(const std::filesystem::path& program, const std::filesystem::path& working_dir,
               const std::vector<std::string>& args = {},
               const std::filesystem::path& output_file = "program-output.txt",
               const std::filesystem::path& error_file = {});

  // Ends the program as a person does: queues `answers` for the dialog boxes that leaving
  // raises (in order, dropping any left from before; none when the document needs no
  // question), chooses File, Exit and waits up to `wait` for the program to end; the
  // result holds its exit status (0 for a normal end). Fails, naming why, when the menu
  // entry fails (a dialog without a queued answer, for instance) or the program is still
  // running after `wait`; it is then left running (stop() ends it). The harness's link
  // is dropped either way once the program has ended.
  ExitResult exit(GantrelHarness& harness, const std::vector<Json>& answers = {},
                  std::chrono::milliseconds wait = std::chrono::seconds(10));

  bool running();
  // Waits up to `wait` for the program to end by itself; its exit status, or none.
  std::optional<int> wait_exit(std::chrono::milliseconds wait);
  // Ends the program (SIGTERM, then SIGKILL after `grace`) unless it has ended already,
  // and returns its exit status (128 + signal number when a signal ended it).
  std::optional<int> stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

  pid_t pid() const { return _pid; }
  const std::filesystem::path& output_file() const { return _output; }
  // Where standard error goes: output_file() unless start() was given a file of its own.
  const std::filesystem::path& error_file() const { return _error; }

 private:
  pid_t _pid = -1;
  std::optional<int> _exit_status;
  std::filesystem::path _output;
  std::filesystem::path _error;
};

}  // namespace gantrel
