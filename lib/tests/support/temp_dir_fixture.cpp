/*
 * Puts each test into a new temporary directory with a fresh in-memory logger, and restores the
 * earlier working directory afterwards.
 */
#include "support/temp_dir_fixture.h"

#include <fstream>

#include "svc_core.h"
#include "test_support/read_file.h"
#include "vorlec_logger/logger.h"

namespace fs = std::filesystem;

namespace ordinex::testing {

// The working directory is the process's: TearDown gives the next test the one it had.
void InTempDir::SetUp() {
  _old_dir = fs::current_path();
  _temp = std::make_unique<test_support::TempDir>("ordinex-frame");
  dir = _temp->path();
  fs::current_path(dir);
  svc_core::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");
}

void InTempDir::TearDown() {
  // Leaves the directory before _temp is released, so that the process does not stand in a removed
  // one.
  fs::current_path(_old_dir);
  _temp.reset();
}

std::string InTempDir::read(const fs::path& p) { return test_support::read_file(p); }

void InTempDir::write(const fs::path& p, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text can be read on return.
  std::ofstream(p, std::ios::binary) << text;
}

std::string InTempDir::log_text() {
  std::string all;
  for (const auto& line : svc_core::log->ut_lines()) all += line + "\n";
  return all;
}

}  // namespace ordinex::testing
