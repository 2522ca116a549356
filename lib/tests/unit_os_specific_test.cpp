// Which operating system the program takes itself to run on (OsSpecific).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/os_specific.h"
#include "svc_core.h"
#include "test_support/temp_dir.h"
#include "vorlec_logger/logger.h"

namespace fs = std::filesystem;

namespace ordinex {
namespace {

TEST(OsSpecificTest, DeviceTreeModelFileMeansRaspberryPi) {
  const test_support::TempDir temp("ordinex-os");
  const auto model = temp / "model";
  std::ofstream(model) << "Some Board";
  OsSpecific::init(model.string());
  EXPECT_EQ(OsSpecific::os_name, "rpi");
  fs::remove(model);
  OsSpecific::init(model.string());
  EXPECT_EQ(OsSpecific::os_name, "ubuntu");
}

// An unknown platform no longer ends the process from here: the bug line is logged and
// start-up, which catches Unrecognized, ends with status 1.
TEST(OsSpecificTest, AnUnknownPlatformIsLoggedAsABugAndThrown) {
  svc_core::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");
  auto unknown = []() -> std::unique_ptr<OsSpecific::OsBase> { return nullptr; };
  try {
    OsSpecific::init("/no/such/model/file", unknown);
    FAIL() << "init returned";
  } catch (const OsSpecific::Unrecognized& e) {
    EXPECT_EQ(std::string(e.what()).rfind("unrecognized OS: \"", 0), 0u) << e.what();
    ASSERT_EQ(svc_core::log->ut_lines().size(), 1u);
    EXPECT_NE(svc_core::log->ut_lines()[0].find("BUG"), std::string::npos)
        << svc_core::log->ut_lines()[0];
    EXPECT_NE(svc_core::log->ut_lines()[0].find(e.what()), std::string::npos);
  }
}

}  // namespace
}  // namespace ordinex
