// The automation package's version, shared by the agent and the test driver's library.
#pragma once

namespace gantrel {

struct ConstantsVersion {
  static constexpr const char* version = "1.3.1";
};

}  // namespace gantrel
