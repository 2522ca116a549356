/*
 * Feeds run_cmd with chosen output, mostly through printf, and compares the saved lines, the rc
 * and the text echoed to stdout. The fixture holds a Varnel set up on a faked machine; run()
 * returns the result and leaves the captured echo in a member, so a later run overwrites the echo
 * of the one before. In these checks rc is the command's exit status plus the detections counted
 * in its output. The closing part is settled at compile time: it fixes which argument types the
 * run calls accept.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fake_probe.h"
#include "test_support/read_file.h"
#include "test_support/temp_dir.h"
#include "varnel.h"

namespace varnel {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;
using Lines = std::vector<std::string>;

class RunCmd : public ::testing::Test {
 protected:
  // nullopt from init means success. EXPECT is used because the ASSERT macros return from the
  // function, which a constructor does not allow.
  RunCmd() : varnel(testing::FakeMachine{}.probe()) { EXPECT_EQ(varnel.init(), std::nullopt); }

  // Runs the command with stdout captured into `echo`.
  RunCmdResult run(const std::vector<std::string>& cmd, const RunCmdOptions& options = {}) {
    CaptureStdout();
    RunCmdResult result = varnel.run_cmd(cmd, options);
    echo = GetCapturedStdout();
    return result;
  }
  // printf with the given format: output bytes under the test's control, no shell.
  RunCmdResult print(const std::string& format, const RunCmdOptions& options = {}) {
    // printf itself expands the escapes: a doubled backslash in the C++ text reaches it as one,
    // and a percent sign has to be written %%.
    return run({"printf", format}, options);
  }

  std::filesystem::path temp_file(const std::string& name) { return temp / name; }

  test_support::TempDir temp{"varnel-run-cmd"};
  Varnel varnel;
  std::string echo;
};

TEST_F(RunCmd, LinesSplitAtLineEndsWithCarriageReturnsRemoved) {
  // The four outputs differ only in their line ends and in whether the last line has one, so a
  // missing final line end must neither lose b nor add an empty line.
  for (std::string output : {"a\\r\\nb\\r\\n", "a\\nb", "a\\nb\\n", "a\\r\\nb"}) {
    RunCmdResult result = print(output);
    EXPECT_EQ(result.rc, 0) << output;
    EXPECT_EQ(result.lines, (Lines{"a", "b"})) << output;
    EXPECT_EQ(echo, "  -- a\n  -- b\n") << output;
  }
}

TEST_F(RunCmd, ExceptionKeywordCountedAnnouncedAndSaved) {
  // printf exits with 0, so the rc of 1 is the one detection. The announcement is echoed before
  // the line it quotes and is not saved.
  RunCmdResult result = print("Error: disk full\\nok\\n");
  EXPECT_EQ(result.rc, 1);
  EXPECT_EQ(result.lines, (Lines{"Error: disk full", "ok"}));
  EXPECT_EQ(
      echo,
      "  -- @@>>@@ Exception detected: \"Error: disk full\"\n  -- Error: disk full\n  -- ok\n");
  for (const char* keyword :
       {"Traceback (most recent call last):", "Permission denied", "sh: x: command not found"}) {
    EXPECT_EQ(print(std::string(keyword) + "\\n").rc, 1) << keyword;
  }
}

TEST_F(RunCmd, NestedAnnouncementCountedButDropped) {
  // The line holds both the announcement mark and the keyword "Error:", yet counts once, not
  // twice. It is neither saved nor echoed, so the detection survives in rc alone.
  RunCmdResult result = print("  -- @@>>@@ Exception detected: \"Error: inner\"\\n");
  EXPECT_EQ(result.rc, 1);
  EXPECT_TRUE(result.lines.empty());
  EXPECT_EQ(echo, "");
  result = print("  -- @@>>@@ Deprecation detected 1: \"!DEPRECATE! old\"\\n");
  EXPECT_EQ(result.rc, 1);
  EXPECT_TRUE(result.lines.empty());
}

TEST_F(RunCmd, ErrorWithDeprecationAddsTwo) {
  // One line meets two checks: the error makes the count 1, the deprecation makes it 2, and the
  // announcement shows that 2. The line is still saved once.
  RunCmdResult result = print("Error: !DEPRECATE! use the new call\\n");
  EXPECT_EQ(result.rc, 2);
  EXPECT_EQ(result.lines, (Lines{"Error: !DEPRECATE! use the new call"}));
  EXPECT_NE(
      echo.find("  -- @@>>@@ Deprecation detected 2: \"Error: !DEPRECATE! use the new call\"\n"),
      std::string::npos)
      << echo;
}

TEST_F(RunCmd, TerminalNoiseSkippedAndReportedAsByteLiteral) {
  // The same text 42% is kept when it stands alone and skipped when an escape sequence precedes
  // it. In the report, bytes outside printable ASCII appear in hex: octal 342 226 210 becomes e2
  // 96 88.
  RunCmdResult result = print(
      "\\033[?25l\\n\\033[2K 42%%\\n42%%\\nbar \\342\\226\\210\\342\\226\\210\\n\\033[?25h\\n");
  EXPECT_EQ(result.rc, 0);
  EXPECT_EQ(result.lines, (Lines{"42%"}));
  EXPECT_EQ(echo,
            "@@>>@@ line skipped: b'\\x1b[?25l'\n"
            "@@>>@@ line skipped: b'\\x1b[2K 42%'\n"
            "  -- 42%\n"
            "@@>>@@ line skipped: b'bar \\xe2\\x96\\x88\\xe2\\x96\\x88'\n"
            "@@>>@@ line skipped: b'\\x1b[?25h'\n");
}

TEST_F(RunCmd, EmptyLinesUseUpNumbersAndUnterminatedTailIsSavedWithoutChecks) {
  std::vector<std::pair<int, std::string>> seen;
  RunCmdOptions options;
  options.print_cb = [&](int number, const std::string& line) { seen.emplace_back(number, line); };
  // Numbers follow the output, not the saved lines: a is 1, the empty line takes 2 without being
  // saved or passed on, b is 3 and the tail 4.
  RunCmdResult result = print("a\\n\\nb\\nError: tail", options);
  EXPECT_EQ(result.rc, 0);  // the tail has no line end: not checked
  EXPECT_EQ(result.lines, (Lines{"a", "b", "Error: tail"}));
  EXPECT_EQ(seen,
            (std::vector<std::pair<int, std::string>>{{1, "a"}, {3, "b"}, {4, "Error: tail"}}));
}

TEST_F(RunCmd, QuietStillLogsAndCallsBack) {
  auto log = temp_file("varnel_quiet_log");
  int calls = 0;
  RunCmdOptions options;
  options.quiet = true;
  options.log_file = log.string();
  options.print_cb = [&](int, const std::string&) { ++calls; };
  RunCmdResult result = print("a\\nb \\342\\206\\220[1m\\n", options);
  EXPECT_EQ(echo, "");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(result.lines, (Lines{"a", "b \u2190[1m"}));  // lines as read
  EXPECT_EQ(test_support::read_file(log),
            "  -- a\n  -- b \x1b[1m\n");  // written form: arrow becomes ESC
}

// A quiet run without log or callback saves runs of ordinary lines in bulk; every other
// line (empty, with a keyword, terminal noise, not ASCII, cut by a carriage return or by the
// end of a read) must come out exactly as from a run that echoes each line.
TEST_F(RunCmd, QuietRunSavesWhatAnEchoingRunSaves) {
  const auto file = temp_file("mixed_output");
  {
    std::ofstream out(file, std::ios::binary);
    const char* specials[] = {
        "",     "Error: disk full",  "caf\xC3\xA9",     "\x1b[42%",    "\xFF bad",
        "a\rb", "Permission denied", "x !DEPRECATE! y", "\xE2\x96\x88"};
    // A special line follows every 97th ordinary one, starting at k = 0, and the nine take turns:
    // k = 97 gives "Error: disk full", k = 873 is back at the empty one. The file comes to over
    // 300 KB, so it takes several 64 KB reads and their ends can fall inside lines.
    for (int k = 0; k < 30000; ++k) {
      out << "line " << k << '\n';
      if (k % 97 == 0) out << specials[(k / 97) % std::size(specials)] << '\n';
    }
    out << "tail without line end";
  }
  RunCmdOptions quiet;
  quiet.quiet = true;
  RunCmdResult quiet_result = run({"cat", file.string()}, quiet);
  RunCmdResult echoed_result = run({"cat", file.string()});
  EXPECT_GT(quiet_result.lines.size(), 30000u);
  EXPECT_TRUE(quiet_result.lines == echoed_result.lines.to_strings());
  EXPECT_EQ(quiet_result.rc, echoed_result.rc);
  // cat exits with 0, so this rc holds detections alone; without the check, two runs that both
  // detected nothing would pass as equal.
  EXPECT_GT(quiet_result.rc, 0);
  EXPECT_EQ(quiet_result.lines.size(), echoed_result.lines.size());
}

TEST_F(RunCmd, RawLogWritesLinesWithoutPrefix) {
  auto log = temp_file("varnel_raw_log");
  RunCmdOptions options;
  // The switch affects the echo as well as the log: both lose the "  -- " prefix.
  options.use_raw_log = true;
  options.log_file = log.string();
  print("a\\nb\\n", options);
  EXPECT_EQ(echo, "a\nb\n");
  EXPECT_EQ(test_support::read_file(log), "a\nb\n");
}

TEST_F(RunCmd, MultiByteCharacterSplitAcrossReadsArrivesWhole) {
  // 65,535 bytes, then a two-byte character whose second byte falls past the runner's
  // 64 KB read.
  std::string head(65535, 'x');
  RunCmdResult result = print(head + "\\303\\251\\n");
  ASSERT_EQ(result.lines.size(), 1u);
  EXPECT_EQ(result.lines[0], head + "\xC3\xA9");
}

TEST_F(RunCmd, InvalidUtf8BecomesReplacementCharacter) {
  // Octal 377 is the byte FF, which cannot occur in UTF-8. It alone is replaced, by U+FFFD (EF BF
  // BD), and the text around it stays.
  RunCmdResult result = print("bad \\377 byte\\n");
  EXPECT_EQ(result.lines, (Lines{"bad \xEF\xBF\xBD byte"}));
}

TEST_F(RunCmd, ExitStatusAddedToDetections) {
  // 3 from the exit status plus 1 for the keyword, which is found although it was written to
  // stderr.
  RunCmdResult result = run({"sh", "-c", "echo 'Error: x' >&2; exit 3"});
  EXPECT_EQ(result.rc, 4);
  EXPECT_EQ(result.lines, (Lines{"Error: x"}));
}

TEST_F(RunCmd, WorkingDirectoryAndEnvironment) {
  RunCmdOptions options;
  options.working_dir = "/tmp";
  options.env = Environment{{"VARNEL_T", "set"}, {"PATH", "/usr/bin:/bin"}};
  RunCmdResult result = run({"sh", "-c", "pwd; echo $VARNEL_T"}, options);
  EXPECT_EQ(result.lines, (Lines{"/tmp", "set"}));
}

TEST_F(RunCmd, CommandThatCannotStartGivesOneExcpLine) {
  std::vector<std::pair<int, std::string>> seen;
  RunCmdOptions options;
  options.print_cb = [&](int number, const std::string& line) { seen.emplace_back(number, line); };
  // A failed start leaves rc at 0, so a caller has to look for the EXCP line. The callback gets it
  // with number 0, while lines of real output count from 1.
  RunCmdResult result = run({"varnel-no-such-program", "x"}, options);
  const std::string line =
      "EXCP varnel.run_cmd: ENOENT: No such file or directory: 'varnel-no-such-program'";
  EXPECT_EQ(result.rc, 0);
  EXPECT_EQ(result.lines, (Lines{line}));
  EXPECT_EQ(echo, "  -- " + line + "\n");
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{0, line}}));
}

TEST_F(RunCmd, LogFileThatCannotBeOpenedStopsBeforeRunning) {
  auto marker = temp_file("varnel_not_run");
  RunCmdOptions options;
  options.log_file = "/nonexistent/dir/run.log";
  // touch would create the marker, so its absence shows that the log is opened before the command
  // is started.
  RunCmdResult result = run({"touch", marker.string()}, options);
  EXPECT_EQ(result.rc, 0);
  EXPECT_EQ(
      result.lines,
      (Lines{
          "EXCP varnel.run_cmd: ENOENT: No such file or directory: '/nonexistent/dir/run.log'"}));
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(RunCmd, DebugRunReportsUnprintableLines) {
  varnel.set_debug({"run"});
  // The tab, byte 09, makes the first line unprintable. Its hex report is echoed ahead of the line
  // but not saved, hence two lines in the result.
  RunCmdResult result = print("tab\\there\\nplain\\n");
  EXPECT_EQ(echo, "has hex: \"tab\\x09here\"\n  -- tab\there\n  -- plain\n");
  EXPECT_EQ(result.lines.size(), 2u);
}

// A command is an argument vector: a single text, or a time limit that is not whole,
// does not compile.
template <class V>
concept RunsVector = requires(const V& v) {
  // The concepts ask whether a call compiles and run nothing. The call has to depend on V: with
  // Varnel written directly, a refused call would be a compile error instead of a false concept.
  v.run_cmd({"ls"});
};
template <class V>
concept RunsLiteral = requires(const V& v) {
  v.run_cmd("ls -l");
};
template <class V>
concept RunsString = requires(const V& v, std::string text) {
  v.run_cmd(text);
};
template <class V>
concept TimesWhole = requires(const V& v) {
  v.run_cmd_timeout(1, {"ls"});
};
template <class V>
concept TimesFraction = requires(const V& v) {
  // An ordinary int parameter would take 1.5 and cut it to 1, so the refusal has to come from the
  // way run_cmd_timeout is declared.
  v.run_cmd_timeout(1.5, {"ls"});
};
template <class V>
concept TimesLiteral = requires(const V& v) {
  v.run_cmd_timeout(1, "ls -l");
};
static_assert(RunsVector<Varnel> && TimesWhole<Varnel>);
static_assert(!RunsLiteral<Varnel> && !RunsString<Varnel>);
static_assert(!TimesFraction<Varnel> && !TimesLiteral<Varnel>);

}  // namespace
}  // namespace varnel
