// The persisted application status: the recent documents and the window's position and size.
#pragma once

#include <string>
#include <vector>

#include "common/constants.h"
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
  // The main window's inner size, width then height, as the person last left it. Used at
  // start when it fits the screen; a file without it gives the default size.
  std::vector<int> win_size{Constants::view_height, Constants::view_width};

 protected:
  std::vector<Member> members() override {
    return {persist("recent_files", recent_files), persist("win_geometry", win_geometry),
            persist("win_size", win_size)};
  }
};

}  // namespace ordinex
