// What the model tells the rest of the program: that the document changed (it needs to be
// saved) or that it was written (it no longer does). The model sets its own mark first,
// then tells its listener; start-up makes the controller the listener, so the model never
// calls up into the controller or the main window itself.
#pragma once

namespace ordinex {

class ModelListener {
 public:
  virtual ~ModelListener() = default;
  virtual void set_needs_save() = 0;
  virtual void clear_needs_save() = 0;
};

}  // namespace ordinex
