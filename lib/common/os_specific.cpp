#include "common/os_specific.h"

#include <cstdlib>
#include <filesystem>

#include "svc.h"
#include "varnel/system_probe.h"
#include "vorlec_logger/logger.h"

namespace ordinex {
namespace {

std::unique_ptr<OsSpecific::OsBase> platform_os() {
#if defined(_WIN32)
  return std::make_unique<OsSpecific::Win>();
#elif defined(__APPLE__)
  return std::make_unique<OsSpecific::Mac>();
#elif defined(__linux__)
  return std::make_unique<OsSpecific::Ubuntu>();
#else
  return nullptr;
#endif
}

}  // namespace

void OsSpecific::init(const std::string& model_path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(model_path, ec)) {
    impl = std::make_unique<RaspberryPi>();
  } else {
    impl = platform_os();
  }
  if (!impl) {
    svc::log->bug("unrecognized OS: \"" + varnel::current_platform() + "\"");
    std::exit(1);
  }
  os_name = impl->os_name();
}

}  // namespace ordinex
