// The model's listener: passes the model's reports on to the main window, which reads the
// model's needs-save mark. It never writes the mark itself: only model operations change
// it. Start-up makes it the model's listener and gives it the main window. Holds no state
// besides that window.
#pragma once

#include "mvc_model/model_listener.h"

namespace ordinex {

class View;

class Controller : public ModelListener {
 public:
  // The window told from now on (none: reports go nowhere). Not owned; must outlive this
  // controller or be replaced first.
  void set_view(View* view) { _view = view; }

  void document_changed() override;
  void document_saved() override;

 private:
  View* _view = nullptr;
};

}  // namespace ordinex
