#include "app.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/app_status.h"
#include "common/cfg.h"
#include "common/ver_tester.h"
#include "controller.h"
#include "model.h"
#include "svc.h"
#include "tk_layer.h"
#include "view.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

void App::init(const std::vector<std::string>& args) {
  svc::cfg = std::make_unique<Cfg>();
  svc::done = svc::cfg->read_command_line(args);
  if (svc::done) return;
  // Before anything is created or written: without a display the program only says so.
  _open_display();
  svc::cfg->ensure_status_dir();

  svc::log = new vorlec::VorlecLogger();

  svc::status = std::make_unique<AppStatus>(svc::cfg->status_path);
  svc::status->load();

  svc::model = std::make_unique<Model>();
  svc::ctlr = std::make_unique<Controller>();
  svc::model->set_listener(svc::ctlr.get());

  svc::view = std::make_unique<View>();  // only the object: the window needs the agent first

  svc::ver = std::make_unique<VerTester>();
  svc::ver->init();

  svc::view->init();
}

void App::run() { svc::view->start_mainloop(); }

void App::term() {
  svc::log->save();  // what is queued is written before the services go
  svc::term();
}

void App::_open_display() {
  try {
    tk::Interp::create();
  } catch (const tk::Error& e) {
    const char* display = std::getenv("DISPLAY");
    const std::string which = display && *display ? "\"" + std::string(display) + "\""
                                                  : std::string("(DISPLAY is not set)");
    std::string reason = e.what();
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    throw NoDisplay("cannot open display " + which + ": " + reason);
  }
}

}  // namespace ordinex
