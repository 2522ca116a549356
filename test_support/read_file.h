// A whole file as text, for tests that check what was written.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// Every byte of the file at path, unchanged; empty when the file is missing or cannot be
// read (a test then fails on the text it expected).
std::string read_file(const std::filesystem::path& path);

}  // namespace test_support
