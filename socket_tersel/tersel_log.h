#pragma once

#include <string_view>

namespace vorlec {
class VorlecLogger;
}

namespace tersel {

// Writes one diagnostic line of the socket package. Nothing is written unless `verbose` is
// true; the line is `prefix` followed by `message`, given to the logger's info() when a logger
// is set, else printed to standard output, which is flushed at once.
void write_log(vorlec::VorlecLogger* logger, bool verbose, std::string_view prefix,
               std::string_view message);

}  // namespace tersel
