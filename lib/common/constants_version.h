// The application's version text, printed by the version option and shown in the title.
#pragma once

namespace ordinex {

struct ConstantsVersion {
  static constexpr const char* version = "0.1.0";
};

}  // namespace ordinex
