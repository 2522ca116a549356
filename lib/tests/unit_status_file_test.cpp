// The status file (StatusFile, as AppStatus): exact text written, members read by name,
// damaged or unwritable files reported once and the defaults kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/app_status.h"
#include "common/status_file.h"
#include "support/temp_dir_fixture.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace fs = std::filesystem;

namespace ordinex {
namespace {

using StatusFileTest = testing::InTempDir;

// Two-space indent, members in name order and no line end after the closing brace; the comparison
// is byte for byte, so a change of a default or of the formatting shows up here.
constexpr const char* default_status =
    "{\n  \"recent_files\": [],\n  \"win_geometry\": [\n    0,\n    0\n  ],\n"
    "  \"win_size\": [\n    950,\n    750\n  ]\n}";

TEST_F(StatusFileTest, FirstLoadWritesDefaultsExactly) {
  // The folder has to be there first: load creates the file, and a save into a missing folder is
  // reported as an error, as the last test shows.
  fs::create_directories("out");
  AppStatus status("out/app_status.json");
  status.load();
  EXPECT_EQ(read("out/app_status.json"), default_status);
}

TEST_F(StatusFileTest, SaveWritesMembersInNameOrderAsAscii) {
  fs::create_directories("out");
  AppStatus status("out/app_status.json");
  status.recent_files = {"docs/a.json", "\xc3\xa4.json"};
  status.win_geometry = {120, -69};
  status.save();
  EXPECT_EQ(read("out/app_status.json"),
            "{\n  \"recent_files\": [\n    \"docs/a.json\",\n    \"\\u00e4.json\"\n  ],\n"
            "  \"win_geometry\": [\n    120,\n    -69\n  ],\n"
            "  \"win_size\": [\n    950,\n    750\n  ]\n}");
}

TEST_F(StatusFileTest, LoadTakesKnownMembersIgnoresExtraAndKeepsMissing) {
  fs::create_directories("out");
  write("out/app_status.json", R"({"zzz": 1, "recent_files": ["x.json"]})");
  AppStatus status("out/app_status.json");
  status.load();
  EXPECT_EQ(status.recent_files, std::vector<std::string>{"x.json"});
  EXPECT_EQ(status.win_geometry, (std::vector<int>{0, 0}));
  EXPECT_EQ(status.win_size, (std::vector<int>{950, 750})) << "an older file gives the default";
  // The unknown member outlives load, since an existing file is not rewritten, and disappears with
  // the next save, which writes the known members and nothing else.
  EXPECT_NE(read("out/app_status.json").find("zzz"), std::string::npos) << "load must not write";
  status.save();
  EXPECT_EQ(read("out/app_status.json").find("zzz"), std::string::npos);
}

TEST_F(StatusFileTest, DamagedFilesKeepDefaultsWithOneWarning) {
  fs::create_directories("out");
  struct Case {
    const char* text;
    const char* warning;
  };
  // The first two texts fail as a whole; the others are valid objects in which one member has the
  // wrong type. Fractions are not rounded: 1.5 and 800.5 count as wrong types for whole numbers.
  const Case cases[] = {
      {"{not json", "is not valid JSON"},
      {"[1, 2]", "does not hold a JSON object"},
      {R"({"recent_files": "a.json", "win_geometry": [10, 20]})",
       "\"recent_files\" has the wrong type"},
      {R"({"win_geometry": [1.5, 2]})", "\"win_geometry\" has the wrong type"},
      {R"({"win_geometry": ["a", 2]})", "\"win_geometry\" has the wrong type"},
      {R"({"win_size": [800.5, 600]})", "\"win_size\" has the wrong type"},
  };
  for (const auto& c : cases) {
    write("out/app_status.json", c.text);
    // Without the clearing, a warning from an earlier case could satisfy the search for this one.
    svc_core::log->ut_clear();
    AppStatus status("out/app_status.json");
    // A value unlike the built-in empty list shows that load leaves the member as it was and does
    // not reset it to the default.
    status.recent_files = {"kept"};
    status.load();
    EXPECT_EQ(status.recent_files, std::vector<std::string>{"kept"}) << c.text;
    EXPECT_NE(log_text().find(c.warning), std::string::npos) << c.text << "\n" << log_text();
    EXPECT_NE(log_text().find("WARN"), std::string::npos);
  }
}

TEST_F(StatusFileTest, OddButWellTypedGeometryIsTakenAsRead) {
  fs::create_directories("out");
  write("out/app_status.json", R"({"win_geometry": [1, 2, 3]})");
  AppStatus status("out/app_status.json");
  status.load();
  // The number of entries is not checked on load. WindowGeometry::initial deals with it later and
  // takes the origin for a position that is not two numbers.
  EXPECT_EQ(status.win_geometry, (std::vector<int>{1, 2, 3}));
}

TEST_F(StatusFileTest, UnwritableFileReportsPathAndReason) {
  AppStatus status("missing-dir/app_status.json");
  // save returns normally after the failure; the log line, with the path and the system's reason,
  // is how it is reported.
  status.save();
  EXPECT_NE(log_text().find("ERR"), std::string::npos);
  EXPECT_NE(log_text().find("missing-dir/app_status.json"), std::string::npos);
  EXPECT_NE(log_text().find("No such file or directory"), std::string::npos) << log_text();
}

}  // namespace
}  // namespace ordinex
