// What the model tells the rest of the program: that the document changed (it needs to be
// saved) or that it was written (it no longer does). The model sets its own mark first,
// then tells its listener, once per operation and after the operation's data is complete;
// start-up makes the controller the listener, so the model never calls up into the
// controller or the main window itself.
#pragma once

namespace ordinex {

class ModelListener {
 public:
  virtual ~ModelListener() = default;
  // After a model operation has finished changing the document: needs_save() is true.
  virtual void document_changed() = 0;
  // After the document was written, or after a change brought it back to what its file
  // holds (an undo, say): needs_save() is false.
  virtual void document_saved() = 0;
};

}  // namespace ordinex
