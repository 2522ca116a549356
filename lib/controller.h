// The model's listener: passes the model's reports on to the main window, which reads the
// model's needs-save mark. It never writes the mark itself: only model operations change
// it. Start-up makes it the model's listener. Holds no state.
#pragma once

#include "mvc_model/model_listener.h"

namespace ordinex {

class Controller : public ModelListener {
 public:
  void document_changed() override;
  void document_saved() override;
};

}  // namespace ordinex
