#include "test_support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace test_support {

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a temporary directory " + pattern + ": " +
                             std::strerror(errno));
  _path = pattern;
  // mkdtemp makes it private (0700); a test that acts as another user (a root test run
  // that drops to nobody) needs the modes any directory it made itself would have.
  std::filesystem::permissions(
      _path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                 std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                 std::filesystem::perms::others_exec);
}

TempDir::~TempDir() {
  if (_keep) return;
  // The working directory may be inside: leave it first, so that the removal is complete.
  std::error_code ignored;
  const std::filesystem::path current = std::filesystem::current_path(ignored);
  const std::string inside = _path.string() + "/";
  if (!ignored && (current == _path || current.string().rfind(inside, 0) == 0))
    std::filesystem::current_path(_path.parent_path(), ignored);
  std::filesystem::remove_all(_path, ignored);
}

}  // namespace test_support
