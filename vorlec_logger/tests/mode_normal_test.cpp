// The normal mode (queue plus writer thread) writing to log files, and the immediate mode
// writing to standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>

#include "test_support.h"
#include "vorlec_logger/json_text.h"

namespace vorlec {
namespace {

using testing::FakeClock;
using Lines = std::vector<std::string>;

constexpr double kRef = 1700000000.0;  // 2023/11/14 22:13:20 UTC
const std::string kDts = "DTS  2023/11/14 22:13:20.000";
// The ten blanks take the place of the elapsed time and the blank after it, so DTS lines up with
// the tags.
const std::string kElapsedDts = "          " + kDts;

class NormalModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::use_utc();
    path = (dir / "test.log").string();
  }

  // Uses the default settings, which the dot test below shows to be 10 entries, a count of 4 and a
  // delay of 0.25.
  VorlecLogger* file_logger() { return new VorlecLogger(path); }
  Lines lines() const { return testing::read_lines(path); }

  // Waits (without a fixed sleep) until the writer has put `count` lines in the file.
  Lines wait_for_lines(std::size_t count) const {
    // The deadline uses the real clock, since the FakeClock moves only when a test advances it. On
    // timeout the lines found so far are returned, so the comparison fails and shows them instead
    // of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Lines got = lines();
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      got = lines();
    }
    return got;
  }

  FakeClock clock{kRef};
  test_support::TempDir dir{"vorlec-log"};
  std::string path;
};

TEST_F(NormalModeTest, WriterPutsDateTimeLineBeforeTheFirstElapsedLine) {
  VorlecLogger* log = file_logger();
  // The reference is the time of the first line, not of construction: the date-time line shows
  // 20.500 and the line itself zero.
  clock.advance(0.5);
  log->ok("saved");
  // No save(): the writer drains by itself within about a second.
  EXPECT_EQ(wait_for_lines(2),
            (Lines{"          DTS  2023/11/14 22:13:20.500", "00:00.000 OK   saved"}));
  log->term();
}

TEST_F(NormalModeTest, PrefixFormatGetsItsFirstDateTimeLineAnHourLater) {
  VorlecLogger* log = file_logger();
  log->set_format("prefix");
  log->ok("first");
  // This save must come before the clock moves on, because the reference is the clock's time at
  // the drain. A later drain would push the date-time line back.
  log->save();
  EXPECT_EQ(cfg().start_time, kRef);  // the drain's clock, no line written
  clock.advance(3599.0);
  log->ok("not yet");
  // 3599 s after the reference is not yet an hour, while 3600 s is, so the date-time line lands
  // right before "later". It is not indented, as this format has no time column.
  clock.advance(1.0);
  log->ok("later");
  log->save();
  EXPECT_EQ(lines(),
            (Lines{"OK   first", "OK   not yet", "DTS  2023/11/14 23:13:20.000", "OK   later"}));
  log->term();
}

TEST_F(NormalModeTest, DotRunUsesFastPacingAndRestoresItAtTheNextLine) {
  VorlecLogger* log = file_logger();
  log->ok("first");
  for (int i = 0; i < 26; ++i) log->dot();
  // After the drain the live pacing is down to single entries and a delay of 0.001, so dots appear
  // promptly. The line after the run brings the saved values back.
  log->save();
  EXPECT_EQ(cfg().runner_cfg.max_entries, 1);
  EXPECT_EQ(cfg().runner_cfg.max_count, 1);
  EXPECT_EQ(cfg().runner_cfg.loop_delay, 0.001);
  log->ok("done");
  log->save();
  // The whole text is compared, not split lines, to make sure that both dot lines end in a line
  // break.
  EXPECT_EQ(testing::read_file(path), kElapsedDts + "\n00:00.000 OK   first\n" +
                                          std::string(25, '.') + "\n.\n00:00.000 OK   done\n");
  EXPECT_EQ(cfg().runner_cfg.max_entries, 10);
  EXPECT_EQ(cfg().runner_cfg.max_count, 4);
  EXPECT_EQ(cfg().runner_cfg.loop_delay, 0.25);
  log->term();
}

TEST_F(NormalModeTest, DotRunBeforeAnyLineGetsTheDateTimeLineAfterIt) {
  VorlecLogger* log = file_logger();
  // Dots carry no time and so do not call for the date-time line. It is written when the first
  // line with an elapsed time follows the run.
  log->dot(color("red"));
  log->dot();
  log->ok("done");
  log->save();
  EXPECT_EQ(lines(), (Lines{"\x1b[31m.\x1b[0m.", kElapsedDts, "00:00.000 OK   done"}));
  log->term();
}

TEST_F(NormalModeTest, VerboseIsTakenAtTheTimeOfTheCall) {
  VorlecLogger* log = file_logger();
  log->set_verbose(false);
  log->ok("dropped");
  log->err("always");
  log->set_verbose(true);
  log->ok("kept");
  // "kept" was accepted while verbose was on, so switching it off before the drain must not remove
  // it.
  log->set_verbose(false);
  log->save();
  EXPECT_EQ(lines(), (Lines{kElapsedDts, "00:00.000 ERR  always", "00:00.000 OK   kept"}));
  log->term();
}

TEST_F(NormalModeTest, EmptyPartsAndTheArrowAreWrittenAsTheyAre) {
  VorlecLogger* log = file_logger();
  log->raw();
  log->json(nlohmann::ordered_json::array());
  log->hex("");
  // A log file keeps the arrow's three bytes as they are, whereas the immediate mode turns them
  // into ESC.
  log->raw("\xE2\x86\x90[31m");
  log->save();
  EXPECT_EQ(lines(), (Lines{kElapsedDts, "", "00:00.000      ", "00:00.000  >   []",
                            "00:00.000      ", "00:00.000          0 0x00:", "\xE2\x86\x90[31m"}));
  log->term();
}

TEST_F(NormalModeTest, SetFormatWritesPendingEntriesInTheOldFormat) {
  VorlecLogger* log = file_logger();
  log->ok("old");
  // There is no save in between, so "old" may still be queued here. It must keep its time column
  // even though the format changes before the drain asked for below.
  log->set_format("none");
  log->ok("new");
  log->save();
  EXPECT_EQ(lines(), (Lines{kElapsedDts, "00:00.000 OK   old", "new"}));
  log->term();
}

TEST_F(NormalModeTest, TermWritesOutAndClosesTheFile) {
  VorlecLogger* log = file_logger();
  for (int i = 0; i < 25; ++i) log->output(i, "x");
  log->term();
  // 25 entries plus the date-time line, though max_entries is only 10: term writes out all that is
  // pending.
  EXPECT_EQ(lines().size(), 26U);
  // Nothing is written after the writer has ended, and a second term is harmless.
  log->ok("too late");
  log->save();
  log->term();
  EXPECT_EQ(lines().size(), 26U);
}

TEST_F(NormalModeTest, LogFileThatCannotBeOpenedThrowsWithPathAndReason) {
  const std::string bad = "/nonexistent-vorlec-dir/x.log";
  try {
    new VorlecLogger(bad);
    ADD_FAILURE() << "no exception";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    // The reason is the system's own text for the failed open, placed next to the path in the
    // message.
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
  }
}

TEST_F(NormalModeTest, EachLoggerClosesOnlyItsOwnFile) {
  VorlecLogger* on_stdout = new VorlecLogger();
  VorlecLogger* on_file = file_logger();
  on_file->ok("file");
  on_file->term();
  // cfg.path now names a file; ending the stdout logger must still leave stdout open.
  on_stdout->term();
  // fcntl fails with -1 on a closed descriptor, so this checks the descriptor itself, and the next
  // line checks the stdio stream.
  EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
  EXPECT_GE(std::fputs("", stdout), 0);
  EXPECT_EQ(lines(), (Lines{kElapsedDts, "00:00.000 OK   file"}));
}

TEST_F(NormalModeTest, TwoThreadsLoggingWhileDrainsRunLoseNothing) {
  VorlecLogger* log = file_logger();
  // Without a time column there are no date-time lines, so the file must hold exactly 2 x 2000
  // lines.
  log->set_format("none");
  const auto worker = [log](char name) {
    for (int i = 0; i < 2000; ++i) {
      log->raw(name, i);
      // Each worker asks for a drain at 0, 500, 1000 and 1500, so drains overlap with logging from
      // the other thread.
      if (i % 500 == 0) log->save();
    }
  };
  std::thread a(worker, 'a');
  std::thread b(worker, 'b');
  a.join();
  b.join();
  log->term();
  const Lines got = lines();
  ASSERT_EQ(got.size(), 4000U);
  int next_a = 0;
  int next_b = 0;
  for (const auto& line : got) {
    // The two threads may interleave freely, but the numbers of each must run on without gaps,
    // which shows both loss and reordering.
    int& next = line[0] == 'a' ? next_a : next_b;
    ASSERT_EQ(line, std::string(1, line[0]) + " " + std::to_string(next)) << line;
    ++next;
  }
}

// Writing into a pipe nobody reads any more ends the writer instead of the process.
TEST(NormalModeBrokenPipe, WriterStopsAndTheProcessGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The read end is closed before the logger starts, so its write fails; by default the resulting
  // SIGPIPE would kill the process. The calls after that must return as well for status 0 to be
  // reached. Status 3 means that no pipe could be made.
  EXPECT_EXIT(
      {
        int fds[2];
        if (pipe(fds) != 0) std::exit(3);
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        VorlecLogger* log = new VorlecLogger();
        log->ok("into a closed pipe");
        log->save();
        log->ok("dropped");
        log->save();
        log->term();
        std::fputs("still here\n", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "still here");
}

class ImmediateModeTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::use_utc(); }
  FakeClock clock{kRef};
};

TEST_F(ImmediateModeTest, WritesAtOnceReplacingArrowsByEsc) {
  ::testing::internal::CaptureStdout();
  VorlecLogger* log = new VorlecLogger(std::nullopt, 10, 0.25, "immediate");
  log->ok("a \xE2\x86\x90[31mred\xE2\x86\x90[0m");
  // Each dot gets its own colour codes, and the run is closed by a line break before the next line
  // that is shown. No date-time line is written in this mode.
  for (int i = 0; i < 3; ++i) log->dot(color("red"));
  log->set_verbose(false);
  log->dbg("hidden");
  log->err("shown", pfx("p"));
  log->save();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "00:00.000 OK   a \x1b[31mred\x1b[0m\n" + std::string("\x1b[31m.\x1b[0m") +
                "\x1b[31m.\x1b[0m\x1b[31m.\x1b[0m\np    00:00.000 ERR  shown\n");
}

TEST_F(ImmediateModeTest, DotLinesBreakAtMaxDots) {
  ::testing::internal::CaptureStdout();
  VorlecLogger* log = new VorlecLogger(std::nullopt, 10, 0.25, "immediate");
  log->set_max_dots(2);
  // Five dots with a limit of two give lines of 2, 2 and 1, the last one closed by raw.
  for (int i = 0; i < 5; ++i) log->dot();
  log->raw("r");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "..\n..\n.\nr\n");
}

TEST_F(ImmediateModeTest, IgnoresThePathAndCreatesNoFile) {
  const test_support::TempDir dir("vorlec-log");
  const std::string path = (dir / "immediate.log").string();
  ::testing::internal::CaptureStdout();
  VorlecLogger* log = new VorlecLogger(path, 10, 0.25, "immediate");
  log->set_format("prefix");
  log->warn("w");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "WARN w\n");
  // access fails because the path was never created, although it was passed to the constructor.
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace vorlec
