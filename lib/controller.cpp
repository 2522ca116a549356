/*
 * Forwards the model's change and save reports to the view, if set.
 */
#include "controller.h"

#include "view.h"

namespace ordinex {

void Controller::document_changed() {
  if (_view) _view->set_needs_save();
}

void Controller::document_saved() {
  if (_view) _view->clear_needs_save();
}

}  // namespace ordinex
