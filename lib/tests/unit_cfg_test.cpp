// The command line and the status directory (Cfg): what start-up is told to do, and how it
// is told to end early, with the exact text and status; Cfg itself prints nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/cfg.h"
#include "support/temp_dir_fixture.h"

namespace fs = std::filesystem;

namespace ordinex {
namespace {

using CfgTest = testing::InTempDir;

// Help output must start with this text, and a rejected command line must yield exactly this text
// plus one error line, so a change to the usage has to be made here too.
constexpr const char* usage_line =
    "usage: ordinex [-h] [-v] [--dev-mode | --no-dev-mode] [--ver-mode]\n";

TEST_F(CfgTest, NoArgumentsCreatesStatusDirectory) {
  Cfg cfg;
  EXPECT_EQ(cfg.init({}), std::nullopt);
  EXPECT_FALSE(cfg.dev_mode);
  EXPECT_FALSE(cfg.ver_mode);
  EXPECT_TRUE(fs::is_directory("out"));
  EXPECT_EQ(cfg.status_path, "out/app_status.json");
}

TEST_F(CfgTest, FlagsAndUnambiguousPrefixes) {
  struct Case {
    std::vector<std::string> args;
    bool dev, ver;
  };
  // The last of two opposing flags wins. A prefix works once it fits a single option: "--ver-" has
  // the hyphen that rules out --version.
  const Case cases[] = {
      {{"--dev-mode"}, true, false},
      {{"--dev-mode", "--no-dev-mode"}, false, false},
      {{"--no-dev-mode", "--dev-mode"}, true, false},
      {{"--ver-mode"}, false, true},
      {{"--dev", "--ver-"}, true, true},
      {{"--no"}, false, false},
  };
  // A fresh Cfg keeps flags from leaking between cases, but the directory is shared, so from the
  // second case on init must accept an "out" that already exists.
  for (const auto& c : cases) {
    Cfg cfg;
    EXPECT_EQ(cfg.init(c.args), std::nullopt) << c.args[0];
    EXPECT_EQ(cfg.dev_mode, c.dev) << c.args[0];
    EXPECT_EQ(cfg.ver_mode, c.ver) << c.args[0];
  }
}

TEST_F(CfgTest, VersionAsksForTheVersionOnStandardOutputAndCreatesNothing) {
  // The first element spells out its type because nested braces alone give the compiler nothing to
  // deduce. "--vers" is one letter past the prefix shared with --ver-mode, so it is unambiguous.
  for (std::vector<std::string> args : {std::vector<std::string>{"-v"},
                                        {"--version"},
                                        {"--vers"},
                                        {"--dev-mode", "--version", "--ver-mode"}}) {
    Cfg cfg;
    ::testing::internal::CaptureStdout();
    auto early_exit = cfg.init(args);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "main prints it";
    ASSERT_TRUE(early_exit.has_value()) << args[0];
    EXPECT_EQ(early_exit->status, 0);
    EXPECT_EQ(early_exit->out, "0.1.0\n");
    EXPECT_EQ(early_exit->err, "");
    // In the last case --dev-mode comes before --version, yet the flag must still read false after
    // an early exit.
    EXPECT_FALSE(cfg.dev_mode);
    EXPECT_FALSE(fs::exists("out"));
  }
}

TEST_F(CfgTest, BadCommandLinesAskForUsageAndTheErrorWithStatus2) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Leftover words outrank the version request: "-v extra" ends with status 2, not 0.
  const Case cases[] = {
      {{"--ver"}, "invalid option (see above)"},  // ambiguous: --version or --ver-mode
      {{"--bogus"}, "invalid option (see above)"},
      {{"-x"}, "invalid option (see above)"},
      {{"doc.json"}, "unrecognized arguments: doc.json"},
      {{"--dev-mode", "extra"}, "unrecognized arguments: extra"},
      {{"-v", "extra"}, "unrecognized arguments: extra"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ::testing::internal::CaptureStderr();
    auto early_exit = Cfg().init(c.args);
    ::testing::internal::GetCapturedStderr();  // getopt's own words about the option
    ASSERT_TRUE(early_exit.has_value());
    EXPECT_EQ(early_exit->status, 2);
    EXPECT_EQ(early_exit->out, "");
    EXPECT_EQ(early_exit->err, usage_line + std::string("ordinex: error: ") + c.error + "\n");
  }
  // One check after the loop is enough, since a directory made by any case would still be there.
  EXPECT_FALSE(fs::exists("out"));
}

TEST_F(CfgTest, HelpAsksForUsageOnStandardOutputWithStatus0) {
  // Help takes effect as soon as it is met, so the "--bogus" after "-h" is not reported.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"-h"}, {"--help"}, {"--dev-mode", "-h", "--bogus"}}) {
    SCOPED_TRACE(args[0]);
    auto early_exit = Cfg().init(args);
    ASSERT_TRUE(early_exit.has_value());
    EXPECT_EQ(early_exit->status, 0);
    EXPECT_EQ(early_exit->out.find(usage_line), 0u);
    EXPECT_NE(early_exit->out.find("  --ver-mode     verification mode"), std::string::npos);
    EXPECT_EQ(early_exit->err, "");
  }
  EXPECT_FALSE(fs::exists("out"));
}

TEST_F(CfgTest, StatusDirectoryWithParentsAndBlockedPaths) {
  Cfg nested;
  nested.status_dir = "a/b/c";
  EXPECT_EQ(nested.init({}), std::nullopt);
  EXPECT_TRUE(fs::is_directory("a/b/c"));

  // The nested case used "a/b/c", so the default name "out" is still free to become a plain file.
  write("out", "not a directory");
  auto blocked = Cfg().init({});
  ASSERT_TRUE(blocked.has_value());
  EXPECT_EQ(blocked->status, 1);
  EXPECT_EQ(blocked->out, "");
  EXPECT_EQ(blocked->err, "ordinex: status directory \"out\" exists but is not a directory\n");
  // The blocking file must keep its content.
  EXPECT_EQ(read("out"), "not a directory");

  Cfg under_a_file;
  under_a_file.status_dir = "out/sub";
  // This still relies on "out" being a file. Called directly, the method returns the bare message,
  // without the "ordinex: " prefix and newline seen in init's result.
  EXPECT_EQ(under_a_file.ensure_status_dir(),
            "cannot create status directory \"out/sub\": Not a directory");
}

}  // namespace
}  // namespace ordinex
