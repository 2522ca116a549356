#include "tersel_log.h"

#include <cstdio>
#include <string>

#include "vorlec_logger/logger.h"

namespace tersel {

void write_log(vorlec::VorlecLogger* logger, bool verbose, std::string_view prefix,
               std::string_view message) {
  if (!verbose) return;
  std::string line;
  line.reserve(prefix.size() + message.size() + 1);
  line.append(prefix).append(message);
  if (logger != nullptr) {
    logger->info(line);
    return;
  }
  // One write per line, so lines from the runner and the owner's thread never interleave.
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace tersel
