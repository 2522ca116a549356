// Passes the document's needs-save mark to the model and then to the main window. The
// model is always told first: the main window's state machine reads the model's mark
// while it reacts. Start-up makes it the model's listener, so changes the model makes
// itself reach the main window the same way. Holds no state.
#pragma once

#include "mvc_model/model_listener.h"

namespace ordinex {

class Controller : public ModelListener {
 public:
  void set_needs_save() override;
  void clear_needs_save() override;
};

}  // namespace ordinex
