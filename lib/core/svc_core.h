// The part of the service registry that every layer may use, the model included: the
// logger and the abort that ends the session. It knows no screen and no Tk, so the model
// library links it on its own; the full registry (svc.h) extends it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vorlec {
class VorlecLogger;
}

namespace ordinex {

struct svc_core {
  // Never empty: a default logger exists from the start, so an early abort or log line
  // has somewhere to go; start-up puts a fresh one in its place. Loggers are never
  // destroyed: their writer threads and exit hooks use them until the process is gone.
  static vorlec::VorlecLogger* log;
  static inline int rc = 0;

  // Writes "ABRT {msg}" (or "ABRT session aborted") and ends the process with status
  // rc + 1; exit hooks still run, so queued log lines are written out.
  [[noreturn]] static void abort(const std::optional<std::string>& msg = std::nullopt);

  // Test and fuzz builds may intercept aborts: when set, abort calls it after counting
  // and writing the line; the hook is expected to throw. If it returns, the process ends.
  static inline std::function<void(const std::string& line)> abort_hook;
};

}  // namespace ordinex
