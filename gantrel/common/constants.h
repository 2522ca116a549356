// Fixed values of the automation package. Class-level only, never instantiated.
#pragma once

#include <chrono>

#include "gantrel/common/constants_version.h"

namespace gantrel {

struct Constants : ConstantsVersion {
  // The automation endpoint; the agent's init and the harness's settings may override it.
  static constexpr const char* default_ip_address = "127.0.0.1";
  static constexpr int default_ip_port = 5001;
  // How long the driver waits for an answer by default.
  static constexpr std::chrono::milliseconds answer_timeout{10000};
  // Command lines nested deeper than this are refused like lines that are not JSON:
  // deeply nested values parse but overflow the stack when copied or written.
  static constexpr int max_json_depth = 256;
  // Name reported for a widget that was never given one.
  static constexpr const char* unknown_name = "<unknown>";
};

}  // namespace gantrel
