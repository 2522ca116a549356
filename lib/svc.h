// The application's service registry: every part of the program reaches every other part
// through these class-level members. Never instantiated. Members are set during start-up
// on the main thread and afterwards read only on the GUI thread. The logger and abort
// come from svc_core, which the model uses without the rest of the registry.
//
// The registry owns its services. They are destroyed by term(), in the reverse order of
// start-up, when the program ends normally; on any other way out (abort, exit from a
// callback) they are left to the process end, and static destruction never touches them.
#pragma once

#include <memory>

#include "svc_core.h"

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

struct svc : svc_core {
  static std::unique_ptr<Cfg>& cfg;
  static inline bool done = false;
  static std::unique_ptr<AppStatus>& status;
  static std::unique_ptr<Model>& model;
  static std::unique_ptr<Controller>& ctlr;
  static std::unique_ptr<View>& view;
  static std::unique_ptr<VerTester>& ver;
  // The automation agent, owned by the verification hooks' side and never destroyed: its
  // line server's thread may still hand it commands while the process ends.
  static inline gantrel::GantrelTk* gantrel = nullptr;

  // Destroys the services, most recently made first: verification hooks, main window,
  // controller, model, status, settings. The logger stays.
  static void term();
};

}  // namespace ordinex
