// The composition root: builds the application's services in their fixed order, gives each
// what it uses by reference, keeps them in the registry (svc), runs the event loop, ends.
// Nothing below it reads the registry.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/cfg.h"

namespace gantrel {
class GantrelTk;
}

namespace vorlec {
class VorlecLogger;
}

namespace ordinex {

class AppStatus;
class Model;
class View;
class VerTester;

class App {
 public:
  // Raised by init when no window can be shown (no usable X display); what() names the
  // display and Tk's reason. Nothing has been written by then.
  class NoDisplay : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // How a test starts the program in its own process: the automation agent's port (a
  // free one, never the program's 5001) and the logger that replaces the default one
  // (one that keeps its lines in memory, say; never destroyed).
  struct Options {
    std::optional<int> ver_port;
    vorlec::VorlecLogger* log = nullptr;
  };

  // Start-up: command line, display, status directory, logger, status file, model,
  // controller, main window object, automation agent and verification hooks, then the
  // window itself. Returns how the program must end instead of running: the command line
  // was served completely or is bad, the status directory cannot be made, verification
  // mode cannot listen for its driver (one line "ordinex: verification mode: ..." and
  // status 1), or the platform is unknown (logged as a bug, status 1).
  std::optional<EarlyExit> init(const std::vector<std::string>& args, const Options& options);
  std::optional<EarlyExit> init(const std::vector<std::string>& args) { return init(args, {}); }
  // Runs the event loop until the main window is destroyed.
  void run();
  // After the event loop: writes out the queued log lines, then destroys the services in
  // the reverse order of start-up.
  void term();

  // The services made by init, for the tests that drive them.
  Cfg& cfg();
  AppStatus& status();
  Model& model();
  View& view();
  VerTester& hooks();
  gantrel::GantrelTk& agent();

 private:
  static std::optional<EarlyExit> _start(const std::vector<std::string>& args,
                                         const Options& options);
  static void _open_display();
};

}  // namespace ordinex
