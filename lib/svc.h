// The application's service registry: one of each service for the whole run, as
// class-level members. Never instantiated. App fills it during start-up, on the main
// thread, and hands every service what it uses by reference; nothing below App reads the
// registry. The logger and abort come from svc_core, which every layer, the model
// included, uses without the rest of the registry.
//
// The registry owns its services. App destroys them, in the reverse order of start-up,
// when the program ends normally; on any other way out (abort, exit from a callback) they
// are left to the process end, and static destruction never touches them.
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
  // Set by App::init: true when start-up ended early. Nothing reads it: the caller of
  // init ends the program from init's result, which also says how.
  static inline bool done = false;
  static std::unique_ptr<AppStatus>& status;
  static std::unique_ptr<Model>& model;
  static std::unique_ptr<Controller>& ctlr;
  static std::unique_ptr<View>& view;
  static std::unique_ptr<VerTester>& ver;
  // The automation agent, never destroyed: its line server's thread may still hand it
  // commands while the process ends.
  static inline gantrel::GantrelTk* gantrel = nullptr;
};

}  // namespace ordinex
