// Reading and writing the document file. Reading parses the whole file (linear time,
// nesting limited) and checks that it is a document the model can take; writing replaces
// the file atomically, so that a failed save never leaves a damaged or truncated file.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace ordinex {

class DocumentFile {
 public:
  // The maximum nesting of arrays and objects accepted in a document.
  static constexpr int kMaxDepth = 256;

  // Raised by read with a description of why the file cannot be taken.
  class Error : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Reads path as UTF-8 JSON and checks it. Throws Error when the file cannot be read,
  // is not valid JSON (or UTF-8), is nested too deeply, or is not a valid document.
  static nlohmann::ordered_json read(const std::string& path);

  // Writes text to a new temporary file in path's directory, flushes it to disk, gives it
  // the mode of the file it replaces (or the usual mode of a new file) and renames it over
  // path. Answers false with reason filled when a step fails; the temporary file is then
  // removed and an existing file at path is left as it was.
  static bool write(const std::string& path, const std::string& text, std::string& reason);
};

}  // namespace ordinex
