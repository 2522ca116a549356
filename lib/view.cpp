// Placeholder until the main window lands; replaced as a whole by it.
#include "view.h"

namespace ordinex {

void View::init() {}
void View::start_mainloop() {}
void View::set_needs_save() {}
void View::clear_needs_save() {}

}  // namespace ordinex
