// Varnel path translation between Windows, MSYS2 and POSIX forms, and the current directory.
#include <pwd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "varnel.h"

namespace varnel {
namespace {

// The search resumes after the inserted text, so a replacement that itself contains `from` is not
// matched again. `from` must not be empty.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (auto pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

std::string with_slashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Backslashes become "/", then each "//" becomes "/" (pairs taken from the left).
std::string posix_separators(const std::string& path) {
  // Backslashes have to go first, so that a mixed pair such as "\/" also counts as "//". It is a
  // single pass: "a///b" becomes "a//b".
  return replace_all(with_slashes(path), "//", "/");
}

// The size check keeps the root "/" whole and lets an empty text through without calling back() on
// it.
std::string without_trailing_slashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

std::string Varnel::expand_user(const std::string& path) const {
  if (path.empty() || path[0] != '~') return path;
  // `end` is where the user part stops: 1 for "~/docs", 4 for "~bob/docs", the whole size for
  // "~bob".
  auto end = path.find('/', 1);
  if (end == std::string::npos) end = path.size();
  std::string home;
  if (end == 1) {
    home = _probe.home_dir();
  } else {
    const passwd* account = getpwnam(path.substr(1, end - 1).c_str());
    if (account == nullptr || account->pw_dir == nullptr)
      return path;  // unknown user: left as it is
    // Copied at once, because getpwnam returns a record that a later lookup may overwrite.
    home = account->pw_dir;
  }
  if (home.empty()) return path;
  std::string expanded = without_trailing_slashes(home) + path.substr(end);
  return expanded.empty() ? "/" : expanded;
}

// With drive translation on, "/c/work/a" becomes "C:/work/a" and then "C:\work\a". The last step
// runs on every system, while "/c" alone names no drive here because the second slash is missing.
std::optional<std::string> Varnel::xlat_to_win(const std::string& path, bool force) const {
  if (path.empty()) return std::nullopt;
  std::string result = expand_user(path);
  if (force || _os_name == "msys2") {
    // "/x/rest": exactly one character between the first two slashes names a drive.
    if (result.size() >= 3 && result[0] == '/' && result[1] != '/' && result[2] == '/') {
      char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(result[1])));
      result = std::string(1, drive) + ":/" + result.substr(3);
    }
  }
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

// The drive is rewritten before the separators: "C:\work\a" becomes "/c\work\a" and then
// "/c/work/a". Without translation only the separators change.
std::optional<std::string> Varnel::xlat_to_posix(const std::string& path, bool force) const {
  if (path.empty()) return std::nullopt;
  std::string result = expand_user(path);
  if ((force || _os_name == "msys2") && result.size() >= 2 && result[1] == ':') {
    char drive = static_cast<char>(std::tolower(static_cast<unsigned char>(result[0])));
    result = "/" + std::string(1, drive) + result.substr(2);
  }
  return posix_separators(result);
}

std::optional<std::string> Varnel::xlat_dir_to_relative(const std::string& path) const {
  auto result = xlat_to_posix(path);
  if (!result) return std::nullopt;
  // The home directory takes the same route as the path, so both have the same separators and
  // drive form when compared. It stays "~" when no home is known.
  auto home = xlat_to_posix("~");
  // A home of "/" would turn every separator into "~": only a real directory is shortened.
  if (home && *home != "/" && *home != "~") *result = replace_all(*result, *home, "~");
  return with_slashes(*result);
}

std::string Varnel::curr_repo_dir() const {
  // The override is returned exactly as set, without separator conversion.
  if (ut_curr_dir) return *ut_curr_dir;
  return posix_separators(std::filesystem::current_path().string());
}

std::string Varnel::curr_repo_name() const {
  std::string normal = std::filesystem::current_path().lexically_normal().generic_string();
  // A trailing slash would leave an empty last component. For the root the name is empty, since
  // nothing follows its only slash.
  normal = without_trailing_slashes(normal);
  auto slash = normal.rfind('/');
  return slash == std::string::npos ? normal : normal.substr(slash + 1);
}

}  // namespace varnel
