// Builds the application's services in their fixed order, runs the event loop, ends.
#pragma once

#include <string>
#include <vector>

namespace ordinex {

class App {
 public:
  // Start-up: command line, logger, status file, model, controller, main window object,
  // verification hooks, then the window itself. Returns early (with svc::done set) when
  // the command line has been served completely.
  void init(const std::vector<std::string>& args);
  // Runs the event loop until the main window is destroyed.
  void run();
  void term() {}
};

}  // namespace ordinex
