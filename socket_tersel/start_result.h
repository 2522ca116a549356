#pragma once

#include <string>

namespace tersel {

// What TerselServer::start did: the server listens, or `reason` says why not (the settings
// that are missing, or the address and the system's reason, e.g. "cannot listen on
// 127.0.0.1:5001: Address already in use").
struct StartResult {
  std::string reason;  // empty when listening

  bool ok() const { return reason.empty(); }
  explicit operator bool() const { return ok(); }
};

}  // namespace tersel
