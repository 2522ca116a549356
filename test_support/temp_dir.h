// A temporary directory for one test: new and empty, its name unique (mkdtemp), readable
// and searchable by every user (0755, as a directory the test made itself), and removed
// with everything in it when the object goes, unless keep() was called (a failed test keeps
// its files to be looked at).
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
 public:
  // Creates <system temporary directory>/<prefix>-XXXXXX. Throws std::runtime_error when it
  // cannot be created.
  explicit TempDir(const std::string& prefix = "ordinex-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return _path; }
  // The path of name inside the directory.
  std::filesystem::path operator/(const std::filesystem::path& name) const { return _path / name; }
  void keep() { _keep = true; }

 private:
  std::filesystem::path _path;
  bool _keep = false;
};

}  // namespace test_support
