/*
 * Chooses the platform object and keeps it, with its name, in static members. A regular file at
 * the model path decides first; otherwise the factory passed in does.
 */
#include "common/os_specific.h"

#include <filesystem>

#include "svc_core.h"
#include "varnel/system_probe.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

std::unique_ptr<OsSpecific::OsBase> OsSpecific::built_platform() {
#if defined(_WIN32)
  return std::make_unique<Win>();
#elif defined(__APPLE__)
  return std::make_unique<Mac>();
#elif defined(__linux__)
  return std::make_unique<Ubuntu>();
#else
  return nullptr;
#endif
}

void OsSpecific::init(const std::string& model_path, PlatformObject platform) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(model_path, ec)) {
    impl = std::make_unique<RaspberryPi>();
  } else {
    impl = platform();
  }
  // Only the factory can leave impl null, as built_platform does when no branch matches the
  // target; os_name then keeps its earlier value.
  if (!impl) {
    const std::string text = "unrecognized OS: \"" + varnel::current_platform() + "\"";
    svc_core::log->bug(text);
    throw Unrecognized(text);
  }
  os_name = impl->os_name();
}

}  // namespace ordinex
