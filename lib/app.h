// Builds the application's services in their fixed order, runs the event loop, ends.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/cfg.h"

namespace ordinex {

class App {
 public:
  // Raised by init when no window can be shown (no usable X display); what() names the
  // display and Tk's reason. Nothing has been written by then.
  class NoDisplay : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Start-up: command line, display, status directory, logger, status file, model,
  // controller, main window object, verification hooks, then the window itself. Returns
  // how the program must end instead of running (svc::done is then set): the command line
  // was served completely or is bad, the status directory cannot be made, verification
  // mode cannot listen for its driver (one line "ordinex: verification mode: ..." and
  // status 1), or the platform is unknown (logged as a bug, status 1).
  std::optional<EarlyExit> init(const std::vector<std::string>& args);
  // Runs the event loop until the main window is destroyed.
  void run();
  // After the event loop: writes out the queued log lines, then destroys the services in
  // the reverse order of start-up.
  void term();

 private:
  static std::optional<EarlyExit> _start(const std::vector<std::string>& args);
  static void _open_display();
};

}  // namespace ordinex
