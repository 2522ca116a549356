#include "app.h"

#include "common/app_status.h"
#include "common/cfg.h"
#include "common/ver_tester.h"
#include "controller.h"
#include "model.h"
#include "vorlec_logger/logger.h"
#include "svc.h"
#include "view.h"

namespace ordinex {

void App::init(const std::vector<std::string>& args) {
  svc::cfg = new Cfg();
  svc::done = svc::cfg->init(args);
  if (svc::done) return;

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

}  // namespace ordinex
