#include "gantrel/common/cfg.h"

namespace gantrel {

void Cfg::init() {}

}  // namespace gantrel
