#include "svc_core.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "vorlec_logger/logger.h"

namespace ordinex {

vorlec::VorlecLogger* svc_core::log = new vorlec::VorlecLogger();

void svc_core::abort(const std::optional<std::string>& msg) {
  rc += 1;
  const std::string line = msg ? "ABRT " + *msg : std::string("ABRT session aborted");
  if (log) {
    log->raw(line);
  } else {
    std::cout << line << std::endl;
  }
  if (abort_hook) abort_hook(line);
  std::exit(rc);  // exit hooks run: every logger writes out what is queued
}

}  // namespace ordinex
