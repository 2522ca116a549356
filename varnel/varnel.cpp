/*
 * Turns the answers of an injected SystemProbe into OS name, version, root directories, user and
 * host. init() picks the OS name and set_all_data() derives the rest from it, so ut_info() can
 * repeat the derivation under another name without detecting again. A version left empty there is
 * filled by os_version() under its mutex. An unsupported name travels back as text, which init()
 * returns and ut_info() turns into abort().
 */
#include "varnel.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "varnel_meta.h"

namespace varnel {
namespace {

std::string lower(std::string text) {
  // std::tolower is undefined for negative values, and a plain char above 0x7F may be one, hence
  // unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool file_exists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

// The two year digits are cut from __cplusplus: 202002 / 100 = 2020, and 2020 % 100 = 20, giving
// "C++20". Clang may define __GNUC__ too, so it is tested first.
std::string compiler_runtime() {
#if defined(__clang__)
  return "C++" + std::to_string(__cplusplus / 100 % 100) + " clang " +
         std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__);
#elif defined(__GNUC__)
  return "C++" + std::to_string(__cplusplus / 100 % 100) + " g++ " + std::to_string(__GNUC__) +
         "." + std::to_string(__GNUC_MINOR__);
#else
  return "C++" + std::to_string(__cplusplus / 100 % 100);
#endif
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    auto end = text.find(separator, start);
    // Without a further separator end is npos; the count is then larger than what remains, and
    // substr stops at the end of the text. Empty parts are kept, so "a\t\tb" gives three.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

Varnel& Varnel::instance() { return VarnelMeta<Varnel>::instance(); }

Varnel::Varnel(SystemProbe probe)
    : _probe(std::move(probe)), _os_valid{"ubuntu", "macos", "msys2", "psi", "rpi"} {}

std::optional<std::string> Varnel::init() {
  _os_name = detect_os();
  return set_all_data();
}

std::string Varnel::detect_os() const {
  // Any system with a device-tree model file counts, whatever the file says.
  if (file_exists(_probe.devicetree_model_path)) return "rpi";
  if (_probe.platform == "win32") {
    // PSModulePath is normally set throughout Windows, also inside an MSYS2 shell, so MSYSTEM has
    // to be tested first.
    if (_probe.getenv("MSYSTEM")) return "msys2";
    if (_probe.getenv("PSModulePath") || _probe.getenv("POWERSHELL_DISTRIBUTION_CHANNEL"))
      return "psi";
    return "win-unknown";
  }
  if (_probe.platform == "darwin") return "macos";
  if (_probe.platform == "linux") return "ubuntu";
  return "unknown";
}

std::optional<std::string> Varnel::set_all_data() {
  if (_os_name == "rpi") {
    KernelId kernel = _probe.kernel();
    _os_version = "RPI " + kernel.system + " " + kernel.release;
    _root_dir = _root_dir_msys2 = "~";
  } else if (_os_name == "msys2") {
    KernelId kernel = _probe.kernel();
    _os_version = "win32 " + kernel.system + " " + kernel.release;
    _root_dir = _probe.home_dir();
    std::replace(_root_dir.begin(), _root_dir.end(), '\\', '/');
    // "C:\Users\me" has become "C:/Users/me"; "/" + "c" + "/Users/me" gives "/c/Users/me". A bare
    // "C:" gives "/c".
    _root_dir_msys2 = _root_dir.empty() ? "/"
                                        : "/" + lower(_root_dir.substr(0, 1)) +
                                              (_root_dir.size() > 2 ? _root_dir.substr(2) : "");
  } else if (_os_name == "macos") {
    // Storing nullopt also drops a version cached under an earlier name, so os_version() asks
    // again after ut_info().
    _os_version = _ut_mode ? std::optional<std::string>("macOS 14.5") : std::nullopt;
    _root_dir = _root_dir_msys2 = "~";
  } else if (_os_name == "ubuntu") {
    _os_version = _ut_mode ? std::optional<std::string>("Ubuntu 24.04 noble") : std::nullopt;
    _root_dir = _root_dir_msys2 = "~";
  } else {
    return "Varnel.set_all_data: unrecognized OS: \"" + _probe.platform + "\"";
  }
  _runtime_version = compiler_runtime();
  set_user_and_host();
  return std::nullopt;
}

const std::string& Varnel::os_version() const {
  std::lock_guard<std::mutex> guard(_os_version_mutex);
  // The lock is held during the query, so other first readers wait instead of starting a second
  // one. If the query throws, the version stays empty and the next call tries again.
  if (!_os_version) _os_version = _os_name == "macos" ? macos_version() : ubuntu_version();
  return *_os_version;
}

std::string Varnel::ubuntu_version() const {
  // A missing or failing lsb_release leaves both parts "notset": reading the version
  // must not fail for a version nobody needs.
  auto output = _probe.lsb_release_output();
  return ubuntu_version_from_lsb(output.value_or(""));
}

std::string Varnel::macos_version() const { return "macOS " + _probe.macos_product_version(); }

void Varnel::set_user_and_host() {
  _hostname = normalize_hostname(_probe.kernel().nodename);
  _userid = _probe.login_name();
}

void Varnel::ut_info(const std::string& ut_os_name) {
  _os_name = ut_os_name;
  if (auto error = set_all_data()) abort(*error);
}

void Varnel::stdout_flush(bool force) const {
  std::cout.flush();
  if (force || _os_name == "msys2") std::fflush(stdout);
}

void Varnel::stderr_flush(bool force) const {
  std::cerr.flush();
  if (force || _os_name == "msys2") std::fflush(stderr);
}

void Varnel::abort(const std::string& msg) const {
  std::string text = "\nABRT " + msg + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  stdout_flush();
  stderr_flush();
  std::exit(1);
}

// "Release:\t24.04\nCodename:\tnoble" gives "Ubuntu 24.04 noble". Lines without a tab are skipped,
// and a repeated key keeps its last value.
std::string ubuntu_version_from_lsb(const std::string& output) {
  std::string version = "notset";
  std::string codename = "notset";
  for (const std::string& line : split(output, '\n')) {
    std::vector<std::string> fields = split(line, '\t');
    if (fields.size() < 2) continue;
    if (fields[0] == "Release:") version = fields[1];
    if (fields[0] == "Codename:") codename = fields[1];
  }
  return "Ubuntu " + version + " " + codename;
}

std::string normalize_hostname(const std::string& nodename) {
  const std::string suffix = ".local";
  std::string lowered = lower(nodename);
  std::string result;
  std::string::size_type pos = 0;
  while (pos < lowered.size()) {
    // Lower-casing came first, so "Box.Local" matches too and gives "box". Near the end compare()
    // sees only the characters left, so a shorter rest simply differs.
    if (lowered.compare(pos, suffix.size(), suffix) == 0) {
      pos += suffix.size();
    } else {
      result += lowered[pos++];
    }
  }
  return result;
}

}  // namespace varnel
