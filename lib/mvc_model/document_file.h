// Reading and writing the document file. Reading parses the whole file (linear time,
// nesting limited) and checks that it is a document the model can take; writing replaces
// the file atomically, so that a failed save never leaves a damaged or truncated file.
#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace ordinex {

class DocumentFile {
 public:
  // The maximum nesting of arrays and objects accepted in a document.
  static constexpr int kMaxDepth = 256;

  // Raised by read with a description of why the file cannot be taken. unreadable()
  // tells a file that could not be read (the description then holds the system's reason)
  // from one whose content is not a document.
  class Error : public std::runtime_error {
   public:
    explicit Error(const std::string& what, bool unreadable = false)
        : std::runtime_error(what), _unreadable(unreadable) {}
    bool unreadable() const { return _unreadable; }

   private:
    bool _unreadable;
  };

  // Reads path as UTF-8 JSON and checks it. Throws Error when the file cannot be read,
  // is not valid JSON as a whole (or not UTF-8), is nested too deeply, or is not a valid
  // document; the description of a document that is not valid names path.
  static nlohmann::ordered_json read(const std::string& path);

  // Saves text as the file that path names; a symbolic link is followed (to the end of a
  // chain) and stays a link. The text goes to a new temporary file in the directory of
  // that file, is flushed to disk and renamed over it, with the permission bits and, where
  // the process may, the owner and group of the file it replaces (a new file gets 0666
  // less the umask). When the directory cannot take a temporary file but the file exists
  // and can be written, the text is written into the file itself and flushed. Answers
  // false with reason filled (the step and the system's reason) when the save fails; the
  // file is then left as it was and no temporary file remains.
  // After a save through a temporary file, the file's own temporary files that a save cut
  // short left behind are removed by remove_stale_temp_files.
  static bool write(const std::string& path, const std::string& text, std::string& reason);

  // How old a temporary file must be before a later save takes it for litter.
  static constexpr std::chrono::seconds kStaleTempAge{60};

  // Removes from dir the regular files named "." + file + ".tmp-" and six letters or digits
  // (what write's temporary files are called) last modified more than kStaleTempAge before
  // now; nothing else is touched, and a file that cannot be removed is left. Answers how
  // many were removed.
  static int remove_stale_temp_files(const std::string& dir, const std::string& file,
                                     std::chrono::system_clock::time_point now);
};

}  // namespace ordinex
