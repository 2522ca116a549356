// The automation package's own registry (distinct from the application's): one per
// process, never instantiated. Members are set before the line server starts (agent) or
// before the client connects (harness) and only read afterwards, so the line server's
// thread may read them without a lock. The registry does not own what it points to.
#pragma once

namespace vorlec {
class VorlecLogger;
}

namespace gantrel {

class Cfg;
class GantrelTk;
class GantrelServer;

struct svc {
  // Package settings: set by the agent's init, or by the harness's init in a driver.
  static inline Cfg* cfg = nullptr;
  // Where the package's log lines go (its info operation): set by the same.
  static inline vorlec::VorlecLogger* logger = nullptr;
  // The in-program agent and its command server: set by the agent's constructor.
  static inline GantrelTk* gantrel = nullptr;
  static inline GantrelServer* server = nullptr;
};

}  // namespace gantrel
