/*
 * Asks the kernel for an unused loopback TCP port by binding a short-lived socket and reading its
 * address back.
 */
#include "test_support/free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("free_port: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  // bind does not write the chosen port into address; getsockname does, and runs only if bind
  // succeeded.
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  ::close(fd);
  // Checked after close, so the descriptor is not leaked when this throws.
  if (!bound) throw std::runtime_error("free_port: cannot bind a socket on 127.0.0.1");
  return ntohs(address.sin_port);
}

}  // namespace test_support
