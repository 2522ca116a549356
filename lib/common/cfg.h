// Settings taken from the command line, and the location of the status file.
#pragma once

#include <string>
#include <vector>

namespace ordinex {

class Cfg {
 public:
  bool dev_mode = false;  // every save goes to "pf_temp3.json" instead of the document
  bool ver_mode = false;  // start the automation agent and its command server
  std::string status_dir = "out";
  std::string status_path = "out/app_status.json";

  // Parses args (without the program name). Returns true when the command line has been
  // served completely (the version was printed) and the program must end now. A bad
  // command line prints usage on standard error and ends the process with status 2;
  // "-h"/"--help" prints usage on standard output and ends it with status 0. A status
  // directory that cannot be created ends the process with status 1.
  bool init(const std::vector<std::string>& args);

  // The two halves of init. Start-up opens the display between them, so that a program
  // that cannot show its window creates nothing: read_command_line answers as init does
  // without creating the directory; ensure_status_dir creates it, or ends the process.
  bool read_command_line(const std::vector<std::string>& args);
  void ensure_status_dir() const;
};

}  // namespace ordinex
