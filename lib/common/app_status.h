// The persisted application status: the recent documents and the window position.
#pragma once

#include <string>
#include <vector>

#include "common/status_file.h"

namespace ordinex {

class AppStatus : public StatusFile {
 public:
  using StatusFile::StatusFile;

  // Most recently used documents, newest first, at most 5, no path twice.
  std::vector<std::string> recent_files;
  // The main window's position, x then y. A file may hold something other than two
  // numbers; the main window then places the window at 0, 0.
  std::vector<int> win_geometry{0, 0};

 protected:
  std::vector<Member> members() override {
    return {persist("recent_files", recent_files), persist("win_geometry", win_geometry)};
  }
};

}  // namespace ordinex
