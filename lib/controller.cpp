#include "controller.h"

#include "svc.h"
#include "view.h"

namespace ordinex {

void Controller::document_changed() {
  if (svc::view) svc::view->set_needs_save();
}

void Controller::document_saved() {
  if (svc::view) svc::view->clear_needs_save();
}

}  // namespace ordinex
