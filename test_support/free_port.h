// A TCP port for a test's own server.
#pragma once

namespace test_support {

// A port on 127.0.0.1 that was free a moment ago: the system picks it for a socket that is
// closed again at once. Throws std::runtime_error when no socket can be bound.
int free_port();

}  // namespace test_support
