#include "app.h"

#include <algorithm>
#include <cstdlib>

#include "common/app_status.h"
#include "common/cfg.h"
#include "common/ver_tester.h"
#include "controller.h"
#include "model.h"
#include "vorlec_logger/logger.h"
#include "svc.h"
#include "tk_layer.h"
#include "view.h"

namespace ordinex {

void App::init(const std::vector<std::string>& args) {
  svc::cfg = new Cfg();
  svc::done = svc::cfg->read_command_line(args);
  if (svc::done) return;
  // Before anything is created or written: without a display the program only says so.
  _open_display();
  svc::cfg->ensure_status_dir();

  svc::log = new vorlec::VorlecLogger();

  svc::status = new AppStatus(svc::cfg->status_path);
  svc::status->load();

  svc::model = new Model();
  svc::model->init();

  svc::ctlr = new Controller();
  svc::ctlr->init();

  svc::view = new View();  // only the object: the window needs the agent first

  svc::ver = new VerTester();
  svc::ver->init();

  svc::view->init();
}

void App::run() { svc::view->start_mainloop(); }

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
