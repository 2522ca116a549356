// The main window. Placeholder interface until the main window lands: only what the
// controller and start-up call.
#pragma once

namespace ordinex {

class View {
 public:
  void init();
  void start_mainloop();
  void set_needs_save();
  void clear_needs_save();
};

}  // namespace ordinex
