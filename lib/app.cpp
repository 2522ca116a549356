#include "app.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "common/app_status.h"
#include "common/cfg.h"
#include "common/os_specific.h"
#include "common/ver_tester.h"
#include "controller.h"
#include "gantrel_tk.h"
#include "model.h"
#include "svc.h"
#include "tk_layer.h"
#include "view.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

std::optional<EarlyExit> App::init(const std::vector<std::string>& args, const Options& options) {
  auto early_exit = _start(args, options);
  svc::done = early_exit.has_value();
  return early_exit;
}

std::optional<EarlyExit> App::_start(const std::vector<std::string>& args, const Options& options) {
  svc::cfg = std::make_unique<Cfg>();
  if (auto early_exit = svc::cfg->read_command_line(args)) return early_exit;
  // Before anything is created or written: without a display the program only says so.
  _open_display();
  if (auto failure = svc::cfg->ensure_status_dir())
    return EarlyExit{1, "", "ordinex: " + *failure + "\n"};

  svc::log = options.log ? options.log : new vorlec::VorlecLogger();

  svc::status = std::make_unique<AppStatus>(svc::cfg->status_path);
  svc::status->load();

  svc::model = std::make_unique<Model>();
  svc::ctlr = std::make_unique<Controller>();
  svc::model->set_listener(svc::ctlr.get());

  // Only the object: the window needs the agent first.
  svc::view = std::make_unique<View>(*svc::model, *svc::cfg, *svc::status);
  svc::ctlr->set_view(svc::view.get());

  svc::gantrel = new gantrel::GantrelTk();  // exists in every mode; started in the next step
  svc::ver = std::make_unique<VerTester>(*svc::model, *svc::gantrel);
  // A driver would wait in vain for a program that does not listen: a second program in
  // verification mode, the port being taken, ends at once, as one without a display does.
  if (auto started = svc::ver->init(svc::cfg->ver_mode, options.ver_port); !started)
    return EarlyExit{1, "", "ordinex: verification mode: " + started.reason + "\n"};

  try {
    svc::view->init(*svc::gantrel, *svc::ver);
  } catch (const OsSpecific::Unrecognized&) {
    return EarlyExit{1, "", ""};  // logged as a bug where it was found
  }
  return std::nullopt;
}

void App::run() { svc::view->start_mainloop(); }

void App::term() {
  svc::log->save();  // what is queued is written before the services go
  svc::ver.reset();
  if (svc::ctlr) svc::ctlr->set_view(nullptr);
  svc::view.reset();
  svc::ctlr.reset();
  svc::model.reset();
  svc::status.reset();
  svc::cfg.reset();
}

Cfg& App::cfg() { return *svc::cfg; }
AppStatus& App::status() { return *svc::status; }
Model& App::model() { return *svc::model; }
View& App::view() { return *svc::view; }
VerTester& App::hooks() { return *svc::ver; }
gantrel::GantrelTk& App::agent() { return *svc::gantrel; }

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
