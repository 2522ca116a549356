// A model part as the include check must refuse it: the registry by the repository path
// that the logger's include path makes resolve, and the main window by the name that lib/
// gives it. Only the check reads this file; nothing compiles it.
#pragma once

#include <string>

#include "lib/svc.h"
#include "view.h"
#include "vorlec_logger/logger.h"
