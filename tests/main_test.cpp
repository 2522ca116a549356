// The built program's command line, run as a real process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support/read_file.h"
#include "test_support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs the program in dir with args (after env_prefix, a command such as "env -u DISPLAY");
// standard error goes to err_file.
Outcome run_program(const fs::path& dir, const std::string& args, const fs::path& err_file,
                    const std::string& env_prefix = "") {
  std::string cmd = "cd '" + dir.string() + "' && " + env_prefix + " '" + ORDINEX_BINARY + "' " +
                    args + " 2>'" + err_file.string() + "'";
  Outcome o;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return o;
  std::array<char, 256> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) o.out.append(buf.data(), n);
  int raw = ::pclose(pipe);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return o;
}

// The program runs in "work", an empty directory; its standard error goes to a file beside it.
class ProgramCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.path() / "work";
    fs::create_directory(dir);
    err = temp.path() / "stderr.txt";
  }
  std::string err_text() const { return test_support::read_file(err); }

  test_support::TempDir temp{"ordinex-cli"};
  fs::path dir, err;
};

TEST_F(ProgramCommandLine, VersionOptionsPrintVersionAndCreateNothing) {
  for (const char* args : {"-v", "--version", "--vers", "--dev-mode --version"}) {
    Outcome o = run_program(dir, args, err);
    EXPECT_EQ(o.status, 0) << args;
    EXPECT_EQ(o.out, "0.1.0\n") << args;
    EXPECT_FALSE(fs::exists(dir / "out")) << args;
  }
}

TEST_F(ProgramCommandLine, BadCommandLinesExit2WithUsageOnStandardError) {
  for (const char* args : {"--ver", "--bogus", "positional.json"}) {
    Outcome o = run_program(dir, args, err);
    EXPECT_EQ(o.status, 2) << args;
    EXPECT_EQ(o.out, "") << args;
    EXPECT_NE(err_text().find("usage: ordinex"), std::string::npos) << args;
    EXPECT_FALSE(fs::exists(dir / "out")) << args;
  }
}

TEST_F(ProgramCommandLine, HelpPrintsUsageAndExits0) {
  Outcome o = run_program(dir, "-h", err);
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("--ver-mode"), std::string::npos);
}

// Without a usable X display: one line that names the display, nothing written, status 1
// (not an uncaught exception).
TEST_F(ProgramCommandLine, NoDisplayEndsWithOneLineAndWritesNothing) {
  struct Case {
    const char* env;
    const char* named;
  } cases[] = {{"env -u DISPLAY", "(DISPLAY is not set)"}, {"env DISPLAY=:9876", "\":9876\""}};
  for (const Case& c : cases) {
    Outcome o = run_program(dir, "", err, c.env);
    EXPECT_EQ(o.status, 1) << c.env;
    EXPECT_EQ(o.out, "") << c.env;
    const std::string text = err_text();
    EXPECT_EQ(text.find("ordinex: cannot open display " + std::string(c.named) + ": "), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_TRUE(fs::is_empty(dir)) << c.env << ": nothing may be created";
  }
}

// The display is opened before the status directory is made, so this needs a display (the
// test is skipped without one). A status directory that is a file: one line, status 1, the
// file left as it was.
TEST_F(ProgramCommandLine, BlockedStatusDirectoryEndsWithOneLineAndStatus1) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') GTEST_SKIP() << "needs an X display";
  std::FILE* blocker = std::fopen((dir / "out").c_str(), "w");
  ASSERT_NE(blocker, nullptr);
  std::fputs("not a directory", blocker);
  std::fclose(blocker);
  Outcome o = run_program(dir, "", err);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(err_text(), "ordinex: status directory \"out\" exists but is not a directory\n");
  EXPECT_TRUE(fs::is_regular_file(dir / "out"));
}

}  // namespace
