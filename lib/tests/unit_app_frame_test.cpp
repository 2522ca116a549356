// Command line, status directory and status file of the application frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/app_status.h"
#include "common/cfg.h"
#include "common/os_specific.h"
#include "svc.h"
#include "vorlec_logger/logger.h"

namespace fs = std::filesystem;
using namespace ordinex;

namespace {

// Each test runs in a process of its own, so changing the working directory is local.
class InTempDir : public ::testing::Test {
 protected:
  // The process id in the name keeps tests that run side by side apart. A directory left by an
  // earlier process with the same id is emptied first, so that a test like the one for "--version"
  // does not find an old "out".
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ordinex-frame-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    svc::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");
  }
  void TearDown() override {
    // Steps out of the directory before deleting it, since it is still the working directory.
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string log_text() {
    std::string all;
    for (const auto& line : svc::log->ut_lines()) all += line + "\n";
    return all;
  }
  fs::path dir;
};

using CfgTest = InTempDir;

// init answers false when the program should go on, and true when the command line has been dealt
// with, as for the version.
TEST_F(CfgTest, NoArgumentsCreatesStatusDirectory) {
  Cfg cfg;
  EXPECT_FALSE(cfg.init({}));
  EXPECT_FALSE(cfg.dev_mode);
  EXPECT_FALSE(cfg.ver_mode);
  EXPECT_TRUE(fs::is_directory("out"));
  EXPECT_EQ(cfg.status_path, "out/app_status.json");
}

// The last of two opposing flags wins, and a prefix counts once it fits a single option: "--ver-"
// can only be "--ver-mode", as "--version" has no dash there, and "--no" can only be
// "--no-dev-mode".
TEST_F(CfgTest, FlagsAndUnambiguousPrefixes) {
  struct Case {
    std::vector<std::string> args;
    bool dev, ver;
  };
  const Case cases[] = {
      {{"--dev-mode"}, true, false},
      {{"--dev-mode", "--no-dev-mode"}, false, false},
      {{"--no-dev-mode", "--dev-mode"}, true, false},
      {{"--ver-mode"}, false, true},
      {{"--dev", "--ver-"}, true, true},
      {{"--no"}, false, false},
  };
  for (const auto& c : cases) {
    Cfg cfg;
    EXPECT_FALSE(cfg.init(c.args));
    EXPECT_EQ(cfg.dev_mode, c.dev) << c.args[0];
    EXPECT_EQ(cfg.ver_mode, c.ver) << c.args[0];
  }
}

// "--vers" is long enough to rule out "--ver-mode". The version request also overrides the flags
// around it: dev_mode stays false although "--dev-mode" comes first in the last case.
TEST_F(CfgTest, VersionPrintsAndCreatesNothing) {
  for (std::vector<std::string> args : {std::vector<std::string>{"-v"},
                                        {"--version"},
                                        {"--vers"},
                                        {"--dev-mode", "--version", "--ver-mode"}}) {
    Cfg cfg;
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(cfg.init(args));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "0.1.0\n");
    EXPECT_FALSE(cfg.dev_mode);
    EXPECT_FALSE(fs::exists("out"));
  }
}

// "--ver" fits both "--version" and "--ver-mode" and is refused as ambiguous; a document name is
// not accepted either.
TEST_F(CfgTest, BadCommandLinesExitWithStatus2) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--ver"},
                                        {"--bogus"},
                                        {"doc.json"},
                                        {"--dev-mode", "extra"},
                                        {"-x"}}) {
    EXPECT_EXIT(Cfg().init(args), ::testing::ExitedWithCode(2), "usage: ordinex") << args[0];
  }
  // The death tests ran in child processes, but those share this working directory, so a directory
  // made before the exit would show up here.
  EXPECT_FALSE(fs::exists("out"));
}

// The empty pattern matches whatever is written to stderr, so only the exit status is checked.
TEST_F(CfgTest, HelpExitsWithStatus0) {
  EXPECT_EXIT(Cfg().init({"-h"}), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(Cfg().init({"--help"}), ::testing::ExitedWithCode(0), "");
}

TEST_F(CfgTest, StatusDirectoryWithParentsAndBlockedPath) {
  Cfg nested;
  nested.status_dir = "a/b/c";
  EXPECT_FALSE(nested.init({}));
  EXPECT_TRUE(fs::is_directory("a/b/c"));

  // The nested case used its own status_dir, so "out" is still free and can be taken by a plain
  // file. The later read shows that init left that file's content alone.
  write("out", "not a directory");
  EXPECT_EXIT(Cfg().init({}), ::testing::ExitedWithCode(1),
              "status directory \"out\" exists but is not a directory");
  EXPECT_EQ(read("out"), "not a directory");
}

using StatusFileTest = InTempDir;

// The exact text of a default file: two-space indent, array elements on lines of their own, and no
// line feed at the end.
constexpr const char* default_status =
    "{\n  \"recent_files\": [],\n  \"win_geometry\": [\n    0,\n    0\n  ]\n}";

// The directory is made by hand because Cfg, which otherwise creates it, takes no part in these
// tests.
TEST_F(StatusFileTest, FirstLoadWritesDefaultsExactly) {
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
            "  \"win_geometry\": [\n    120,\n    -69\n  ]\n}");
}

// Loading leaves the file as it is, so the unknown "zzz" is still there afterwards; saving writes
// the known members only and thereby drops it.
TEST_F(StatusFileTest, LoadTakesKnownMembersIgnoresExtraAndKeepsMissing) {
  fs::create_directories("out");
  write("out/app_status.json", R"({"zzz": 1, "recent_files": ["x.json"]})");
  AppStatus status("out/app_status.json");
  status.load();
  EXPECT_EQ(status.recent_files, std::vector<std::string>{"x.json"});
  EXPECT_EQ(status.win_geometry, (std::vector<int>{0, 0}));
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
  const Case cases[] = {
      {"{not json", "is not valid JSON"},
      {"[1, 2]", "does not hold a JSON object"},
      {R"({"recent_files": "a.json", "win_geometry": [10, 20]})",
       "\"recent_files\" has the wrong type"},
      {R"({"win_geometry": [1.5, 2]})", "\"win_geometry\" has the wrong type"},
      {R"({"win_geometry": ["a", 2]})", "\"win_geometry\" has the wrong type"},
  };
  for (const auto& c : cases) {
    write("out/app_status.json", c.text);
    // Without this, a warning from the previous case could satisfy the checks of the next one.
    svc::log->ut_clear();
    AppStatus status("out/app_status.json");
    // A value other than the default shows that load leaves the member untouched: a reset to the
    // empty list would fail the check.
    status.recent_files = {"kept"};
    status.load();
    EXPECT_EQ(status.recent_files, std::vector<std::string>{"kept"}) << c.text;
    EXPECT_NE(log_text().find(c.warning), std::string::npos) << c.text << "\n" << log_text();
    EXPECT_NE(log_text().find("WARN"), std::string::npos);
  }
}

// Only the element type decides whether a geometry is accepted, not the number of elements; code
// that uses win_geometry cannot count on two.
TEST_F(StatusFileTest, OddButWellTypedGeometryIsTakenAsRead) {
  fs::create_directories("out");
  write("out/app_status.json", R"({"win_geometry": [1, 2, 3]})");
  AppStatus status("out/app_status.json");
  status.load();
  EXPECT_EQ(status.win_geometry, (std::vector<int>{1, 2, 3}));
}

// save does not create the missing directory. It reports the failure in the log and returns, which
// lets the test go on to read the lines.
TEST_F(StatusFileTest, UnwritableFileReportsPathAndReason) {
  AppStatus status("missing-dir/app_status.json");
  status.save();
  EXPECT_NE(log_text().find("ERR"), std::string::npos);
  EXPECT_NE(log_text().find("missing-dir/app_status.json"), std::string::npos);
  EXPECT_NE(log_text().find("No such file or directory"), std::string::npos) << log_text();
}

// Whether the file exists decides, not what it says: "Some Board" still gives "rpi". The second
// init with the same path, now removed, must overwrite the first result.
TEST(OsSpecificTest, DeviceTreeModelFileMeansRaspberryPi) {
  auto model = fs::temp_directory_path() / ("ordinex-model-" + std::to_string(::getpid()));
  std::ofstream(model) << "Some Board";
  OsSpecific::init(model.string());
  EXPECT_EQ(OsSpecific::os_name, "rpi");
  fs::remove(model);
  OsSpecific::init(model.string());
  EXPECT_EQ(OsSpecific::os_name, "ubuntu");
}

// Thrown by the abort hook to leave svc::abort without ending the process, carrying the line the
// hook was given.
struct AbortIntercepted {
  std::string line;
};

TEST(SvcAbortTest, WritesTheAbrtLineThroughTheLoggerAsRawText) {
  svc::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");
  svc::abort_hook = [](const std::string& line) { throw AbortIntercepted{line}; };
  struct Case {
    std::optional<std::string> msg;
    std::string line;
  };
  const Case cases[] = {{std::nullopt, "ABRT session aborted"},
                        {"unknown critid: c9", "ABRT unknown critid: c9"}};
  // Each abort raises svc::rc by one, so the expectation is counted from the value found here:
  // from 0 it would be 1 after the first case and 2 after the second.
  int rc = svc::rc;
  for (const auto& c : cases) {
    svc::log->ut_clear();
    try {
      svc::abort(c.msg);
      FAIL() << "abort returned";
    } catch (const AbortIntercepted& e) {
      EXPECT_EQ(e.line, c.line);
    }
    ASSERT_EQ(svc::log->ut_lines().size(), 1u);
    EXPECT_EQ(svc::log->ut_lines()[0], c.line);
    EXPECT_EQ(svc::rc, ++rc);
  }
  // The hook is shared by the whole process; left in place, it would throw in later tests that
  // expect abort to exit.
  svc::abort_hook = nullptr;
}

TEST(SvcAbortTest, EndsTheProcessWithStatus1) {
  // Starts from a known count, as earlier aborts in the same process may have raised it.
  svc::rc = 0;
  EXPECT_EXIT(svc::abort("x"), ::testing::ExitedWithCode(1), "");
}

}  // namespace
