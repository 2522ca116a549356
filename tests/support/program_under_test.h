// Runs the built program in verification mode for one end-to-end test: a fresh temporary
// working directory, standard output and error captured in files beside it, a wait until
// the automation endpoint answers "pong", and a stop by process id at the end unless the
// program has exited by itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ordinex::e2e {

class ProgramUnderTest {
 public:
  // Creates the temporary directory (with "work" inside, the program's working directory).
  ProgramUnderTest();
  // Stops the program if it still runs and removes the directory, unless `keep_files`.
  ~ProgramUnderTest();
  ProgramUnderTest(const ProgramUnderTest&) = delete;
  ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

  // The program's working directory; a test may put documents there before start().
  const std::filesystem::path& work_dir() const { return _work_dir; }

  // Starts the program with "--ver-mode" (and `extra_args`). Waits first, up to `wait`, for
  // the automation port to be free, so that the test never drives a program it did not
  // start. False, with `error()` saying why, when the port stays busy or exec fails.
  bool start(const std::vector<std::string>& extra_args = {},
             std::chrono::seconds wait = std::chrono::seconds(30));
  // The same at once, whether or not the automation port is taken: for a test of what a
  // second program in verification mode does.
  bool start_beside_another(const std::vector<std::string>& extra_args = {});

  // Waits up to `wait` for the program to exit by itself; its exit status, or none.
  std::optional<int> wait_exit(std::chrono::milliseconds wait);
  bool running();
  // Ends the program: SIGTERM, then SIGKILL if it is still there after a few seconds.
  void stop();

  // Everything the program wrote to standard output (and error) so far.
  std::string stdout_text() const;
  std::string stderr_text() const;
  // Waits up to `wait` for `text` to appear in standard output (the logger writes lines
  // out from a background thread, so they may lag behind the action).
  bool wait_for_stdout(const std::string& text, std::chrono::milliseconds wait);

  // The folder that holds the working directory and the captured output.
  const std::filesystem::path& base_dir() const { return _base_dir; }
  pid_t pid() const { return _pid; }
  const std::string& error() const { return _error; }
  void keep_files() { _keep = true; }

  // Whether something accepts connections on the automation endpoint 127.0.0.1:5001.
  static bool port_in_use();

 private:
  std::filesystem::path _base_dir;
  std::filesystem::path _work_dir;
  pid_t _pid = -1;
  std::optional<int> _exit_status;
  std::string _error;
  bool _keep = false;
};

}  // namespace ordinex::e2e
