/*
 * Polls a child process without blocking until it has ended or a deadline has passed.
 */
#include "child_exit.h"

#include <sys/wait.h>

#include <thread>

namespace gantrel {

std::optional<int> wait_child_exit(pid_t pid, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The child is looked at before the clock, so a zero wait still checks once.
    if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace gantrel
