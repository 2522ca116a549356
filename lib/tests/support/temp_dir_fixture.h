// Test fixture for the application frame's files: each test runs in a fresh temporary
// working directory of its own, with a logger that keeps its lines in memory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "test_support/temp_dir.h"

namespace ordinex::testing {

class InTempDir : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::string read(const std::filesystem::path& p);
  static void write(const std::filesystem::path& p, const std::string& text);
  // Every line the logger has kept, each ending in a line feed.
  static std::string log_text();

  std::filesystem::path dir;

 private:
  std::unique_ptr<test_support::TempDir> _temp;
  std::filesystem::path _old_dir;
};

}  // namespace ordinex::testing
