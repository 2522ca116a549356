// The application's service registry: every part of the program reaches every other part
// through these class-level members. Never instantiated. Members are set during start-up
// on the main thread and afterwards read only on the GUI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vorlec {
class VorlecLogger;
}
namespace gantrel {
class GantrelTk;
}

namespace ordinex {

class Cfg;
class AppStatus;
class Model;
class Controller;
class View;
class VerTester;

struct svc {
  static inline Cfg* cfg = nullptr;
  static inline bool done = false;
  // Never empty: a default logger exists from the start, so an early abort or log line
  // has somewhere to go; start-up puts a fresh one in its place.
  static vorlec::VorlecLogger* log;
  static inline AppStatus* status = nullptr;
  static inline Model* model = nullptr;
  static inline Controller* ctlr = nullptr;
  static inline View* view = nullptr;
  static inline VerTester* ver = nullptr;
  static inline gantrel::GantrelTk* gantrel = nullptr;
  static inline int rc = 0;

  // Writes "ABRT {msg}" (or "ABRT session aborted") and ends the process with status
  // rc + 1; exit hooks still run, so queued log lines are written out.
  [[noreturn]] static void abort(const std::optional<std::string>& msg = std::nullopt);

  // Test and fuzz builds may intercept aborts: when set, abort calls it after counting
  // and writing the line; the hook is expected to throw. If it returns, the process ends.
  static inline std::function<void(const std::string& line)> abort_hook;
};

}  // namespace ordinex
