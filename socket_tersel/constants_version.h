#pragma once

#include <string_view>

namespace tersel {

// Version of the socket package, reported by both the line server and the line client.
struct ConstantsVersion {
  static constexpr std::string_view version = "1.2.0";
};

}  // namespace tersel
