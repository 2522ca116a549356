// Settings of the automation package (distinct from the application's own settings).
// A fresh Cfg is created by the agent's init in the program and by the harness's init in
// a test driver; both register it as svc::cfg.
#pragma once

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "gantrel/common/constants.h"

namespace gantrel {

// The application's handler for command names the command server does not know itself.
// Runs on the GUI thread. No value means: send no answer.
using AppCallback =
    std::function<std::optional<nlohmann::ordered_json>(const nlohmann::ordered_json& cmd)>;

class Cfg {
 public:
  std::string ip_address = Constants::default_ip_address;
  int ip_port = Constants::default_ip_port;
  // Passed to the line server and client; turns their log lines on.
  bool verbose = false;
  // How long the driver's client waits for the answer to a command before it counts as
  // missing ("response is empty"). Tests of that case shorten it.
  std::chrono::milliseconds answer_timeout{Constants::answer_timeout};
  AppCallback callback;

  // Nothing to prepare: the defaults above are complete settings.
  void init();
};

}  // namespace gantrel
