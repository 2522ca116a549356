#include "tersel_log.h"

#include <cstdio>
#include <string>

#ifdef TERSEL_WITH_VORLEC
#include "vorlec_logger/logger.h"
#endif

namespace tersel {

void write_log(vorlec::VorlecLogger* logger, bool verbose, std::string_view prefix,
               std::string_view message) {
  if (!verbose) return;
  std::string line;
  line.reserve(prefix.size() + message.size() + 1);
  line.append(prefix).append(message);
#ifdef TERSEL_WITH_VORLEC
  if (logger != nullptr) {
    logger->info(line);
    return;
  }
#else
  (void)logger;
#endif
  // One write per line, so lines from the runner and the owner's thread never interleave.
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace tersel
