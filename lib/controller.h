// Passes the document's needs-save mark to the model and then to the main window. The
// model is always told first: the main window's state machine reads the model's mark
// while it reacts. Holds no state.
#pragma once

namespace ordinex {

class Controller {
 public:
  void init() {}
  void set_needs_save();
  void clear_needs_save();
};

}  // namespace ordinex
