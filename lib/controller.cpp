#include "controller.h"

#include "model.h"
#include "svc.h"
#include "view.h"

namespace ordinex {

void Controller::set_needs_save() {
  svc::model->set_needs_save();
  if (svc::view) svc::view->set_needs_save();
}

void Controller::clear_needs_save() {
  svc::model->clear_needs_save();
  if (svc::view) svc::view->clear_needs_save();
}

}  // namespace ordinex
