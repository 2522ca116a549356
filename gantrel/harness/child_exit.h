// Waiting for a child process started by a test (the program under test) to end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace gantrel {

// Waits up to `wait` for the child `pid` to end, looking every 10 ms, and reaps it. Its
// exit status (128 + the signal's number when a signal ended it), or none while it still
// runs or when it is no child of this process (any more).
std::optional<int> wait_child_exit(pid_t pid, std::chrono::milliseconds wait);

}  // namespace gantrel
