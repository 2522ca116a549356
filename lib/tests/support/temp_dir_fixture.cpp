#include "support/temp_dir_fixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace fs = std::filesystem;

namespace ordinex::testing {

// Each test runs in a process of its own, so changing the working directory is local.
void InTempDir::SetUp() {
  dir = fs::temp_directory_path() / ("ordinex-frame-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  svc_core::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");
}

void InTempDir::TearDown() {
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
}

std::string InTempDir::read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void InTempDir::write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

std::string InTempDir::log_text() {
  std::string all;
  for (const auto& line : svc_core::log->ut_lines()) all += line + "\n";
  return all;
}

}  // namespace ordinex::testing
