/*
 * Builds the SystemProbe that answers from the machine the program runs on. SystemProbe::real
 * settles the platform name and the device-tree path at once and otherwise stores functions, so
 * the environment, kernel, account database and external commands are consulted when a member is
 * called, not when the probe is built. A lookup that finds nothing gives empty text, except getenv
 * and lsb_release_output, which give nullopt.
 */
#include "system_probe.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include "process.h"

namespace varnel {
namespace {

std::optional<std::string> env_value(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// Null when the user id has no account entry. A later getpw call may overwrite the record, so
// callers copy the field they need at once.
const passwd* own_account() { return getpwuid(getuid()); }

KernelId uname_kernel() {
  utsname info{};
  if (uname(&info) != 0) return {};
  return {info.sysname, info.release, info.nodename};
}

std::string home_from_env_or_account() {
  const char* names[] = {"HOME", "USERPROFILE"};
  for (const char* name : names) {
    // A variable that is set but empty counts as missing: with HOME="" and USERPROFILE="/u" the
    // result is "/u".
    if (auto value = env_value(name); value && !value->empty()) return *value;
  }
  const passwd* account = own_account();
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

// The login name the way the usual tools find it: the environment first, then the
// account database.
std::string login_from_env_or_account() {
  const char* names[] = {"LOGNAME", "USER", "LNAME", "USERNAME"};
  for (const char* name : names) {
    if (auto value = env_value(name); value && !value->empty()) return *value;
  }
  const passwd* account = own_account();
  return account != nullptr && account->pw_name != nullptr ? account->pw_name : "";
}

// Output "14.5\n" comes back as "14.5"; a command without a result gives the same empty text as
// one that printed nothing.
std::string run_for_text(const std::vector<std::string>& argv) {
  auto output = capture_output(argv);
  if (!output) return "";
  std::string text = output->output;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

std::string current_platform() {
#if defined(_WIN32)
  return "win32";
#elif defined(__APPLE__)
  return "darwin";
#elif defined(__linux__)
  return "linux";
#else
  return "unknown";
#endif
}

SystemProbe SystemProbe::real() {
  SystemProbe probe;
  probe.platform = current_platform();
  probe.devicetree_model_path = "/sys/firmware/devicetree/base/model";
  probe.getenv = env_value;
  probe.kernel = uname_kernel;
  probe.lsb_release_output = []() -> std::optional<std::string> {
    auto output = capture_output({"lsb_release", "-a"});
    if (!output) return std::nullopt;
    return output->output;
  };
  probe.macos_product_version = [] { return run_for_text({"sw_vers", "-productVersion"}); };
  probe.home_dir = home_from_env_or_account;
  probe.login_name = login_from_env_or_account;
  return probe;
}

}  // namespace varnel
