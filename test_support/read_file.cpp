/*
 * Reads a file in binary mode by draining its stream buffer into a string.
 */
#include "test_support/read_file.h"

#include <fstream>
#include <sstream>

namespace test_support {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  // An empty file sets failbit on text, but str() still returns "".
  text << in.rdbuf();
  return text.str();
}

}  // namespace test_support
