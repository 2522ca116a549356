// Settings taken from the command line, and the location of the status file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ordinex {

// Start-up ending before the window is shown: the exit status, and the whole lines still to
// be written on standard output and on standard error (main writes them, then ends).
struct EarlyExit {
  int status = 0;
  std::string out;
  std::string err;
};

class Cfg {
 public:
  bool dev_mode = false;  // every save goes to "pf_temp3.json" instead of the document
  bool ver_mode = false;  // start the automation agent and its command server
  std::string status_dir = "out";
  std::string status_path = "out/app_status.json";

  // Parses args (without the program name) and creates the status directory. Returns how
  // the program must end now, if it must: "-v"/"--version" asks for the version on standard
  // output and status 0, "-h"/"--help" for usage on standard output and status 0; a bad
  // command line for usage and the error on standard error and status 2 (getopt has named
  // the problem there already); a status directory that cannot be created for one line
  // "ordinex: ..." on standard error and status 1. Nothing else is printed here.
  std::optional<EarlyExit> init(const std::vector<std::string>& args);

  // The two halves of init. Start-up opens the display between them, so that a program
  // that cannot show its window creates nothing: read_command_line answers as init does
  // without creating the directory; ensure_status_dir creates it, or says why it cannot
  // (without the program name).
  std::optional<EarlyExit> read_command_line(const std::vector<std::string>& args);
  std::optional<std::string> ensure_status_dir() const;
};

}  // namespace ordinex
