// The logger's operations, read back through the ut mode with a clock the test controls.
#include <gtest/gtest.h>

#include <stdexcept>

#include "test_support.h"
#include "vorlec_logger/json_text.h"

namespace vorlec {
namespace {

using testing::FakeClock;
using Lines = std::vector<std::string>;

constexpr double kRef = 1700000000.0;

// A ut logger whose first line (taking the elapsed reference) has been cleared away, so
// each test starts at elapsed zero.
class UtLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::use_utc();
    log = testing::ut_logger();
    log->raw("reference");
    log->ut_clear();
  }
  // As a member it is installed before SetUp runs, so the reference line is logged at kRef and
  // elapsed zero means exactly that time.
  FakeClock clock{kRef};
  VorlecLogger* log = nullptr;
};

TEST_F(UtLoggerTest, TagsOfTheLoggingOperations) {
  // The column cuts to milliseconds here: 1.2345 s shows as 00:01.234. Tags are padded to four
  // columns, and raw is the one operation below that gets neither time nor tag.
  clock.advance(1.2345);
  log->start("s");
  log->line("l");
  log->highlight("h");
  log->ok("saved");
  log->err("e");
  log->warn("w");
  log->bug("b");
  log->dbg("d");
  log->raw("r");
  log->debug("d2");
  log->info("i");
  log->warning("w2");
  log->error("e2");
  log->critical("c");
  EXPECT_EQ(log->ut_lines(), (Lines{"00:01.234 ==== s", "00:01.234      l", "00:01.234 ---> h",
                                    "00:01.234 OK   saved", "00:01.234 ERR  e", "00:01.234 WARN w",
                                    "00:01.234 BUG  b", "00:01.234 DBG  d", "r",
                                    "00:01.234 DBG  d2", "00:01.234      i", "00:01.234 WARN w2",
                                    "00:01.234 ERR  e2", "00:01.234 CRIT c"}));
}

TEST_F(UtLoggerTest, PartsAreJoinedByOneBlankAndKeepLineBreaks) {
  // A bool prints as True and a JSON value in compact form without blanks, so the five parts give
  // "value 42 0.5 True {"a":1}".
  log->ok("value", 42, 0.5, true, nlohmann::ordered_json{{"a", 1}});
  log->raw();
  // With no parts a tagged line still keeps its columns: the time, a blank, four blanks for the
  // empty tag and the joining blank. raw() above leaves an entirely empty line, and a line break
  // inside a part does not split the entry.
  log->line();
  log->warn("two\nlines");
  EXPECT_EQ(log->ut_lines(), (Lines{"00:00.000 OK   value 42 0.5 True {\"a\":1}", "",
                                    "00:00.000      ", "00:00.000 WARN two\nlines"}));
}

TEST_F(UtLoggerTest, OptionsGiveUserPrefixAndColourAndAreNotParts) {
  // The user prefix is padded to four columns plus a blank, so "ab" takes five characters before
  // the time. It applies to raw lines too, and a colour wraps the whole line, prefix included.
  log->ok("a", pfx("ab"));
  log->ok("b", color("red"));
  // Options may also come first as a LogOpts; the parts after it are still joined as usual, giving
  // "c 1".
  log->ok(LogOpts{.pfx = "srv", .color = "green"}, "c", 1);
  log->raw("d", pfx("p"), color("blue"));
  EXPECT_EQ(log->ut_lines(),
            (Lines{"ab   00:00.000 OK   a", "\x1b[31m00:00.000 OK   b\x1b[0m",
                   "\x1b[92msrv  00:00.000 OK   c 1\x1b[0m", "\x1b[1;36mp    d\x1b[0m"}));
}

TEST_F(UtLoggerTest, OutputNumOutputCheckAndCheckAll) {
  // The number is right-aligned in three columns and followed by "] ". Without a number those five
  // characters become blanks, so the texts of both forms start in the same column.
  log->output(1, "abc");
  log->output(std::nullopt, "x");
  log->output(7, "x", pfx("q"));
  // Numbering starts at 1, and the colour is applied to both lines separately.
  log->num_output({"first", "second"}, color("red"));
  log->check(true, "fine");
  log->check(false, "broken", 3);
  // The result is appended to the heading as True or False, and the items below it carry the same
  // tag as the heading.
  log->check_all(true, "files", {"a"});
  EXPECT_EQ(
      log->ut_lines(),
      (Lines{"00:00.000  --    1] abc", "00:00.000  --       x", "q    00:00.000  --    7] x",
             "\x1b[31m00:00.000  --    1] first\x1b[0m",
             "\x1b[31m00:00.000  --    2] second\x1b[0m", "00:00.000 OK   fine",
             "00:00.000 ERR  broken 3", "00:00.000 OK   files: True", "00:00.000 OK      - a"}));
}

TEST_F(UtLoggerTest, VerboseOffDropsAllButTheAlwaysEntries) {
  log->set_verbose(false);
  log->ok("x");
  log->warn("x");
  log->dbg("x");
  log->raw("x");
  log->json(nlohmann::ordered_json{{"a", 1}}, "x");
  log->hex("ab", "x");
  log->dot();
  log->line("x");
  // A failed check_all is tagged ERR in its heading and in its items, so all three lines get
  // through although verbose is off.
  log->check_all(false, "files", {"a", "b"});
  log->err("e");
  log->bug("b");
  log->error("e2");
  log->critical("c");
  // A limit of 1 leaves only the message line, so the type report does not show up in the expected
  // list.
  log->exception(std::runtime_error("boom"), 1);
  EXPECT_EQ(log->ut_lines(),
            (Lines{"00:00.000 ERR  files: False", "00:00.000 ERR     - a", "00:00.000 ERR     - b",
                   "00:00.000 ERR  e", "00:00.000 BUG  b", "00:00.000 ERR  e2", "00:00.000 CRIT c",
                   "00:00.000 EXCP boom"}));
  // The flag is taken at the time of the call.
  log->set_verbose(true);
  // Still eight entries: switching verbose back on does not bring back what was dropped while it
  // was off.
  EXPECT_EQ(log->ut_lines().size(), 8U);
}

TEST_F(UtLoggerTest, JsonDumpHeadingThenOneLinePerJsonLine) {
  log->json(nlohmann::ordered_json{{"a", 1}}, "state", 2);
  log->json("[1, {\"b\": \"\xC3\xA9\"}, []]");
  log->json(nlohmann::ordered_json::object(), color("red"));
  EXPECT_EQ(log->ut_lines(),
            (Lines{"00:00.000      state 2", "00:00.000  >   {", "00:00.000  >     \"a\": 1",
                   "00:00.000  >   }", "00:00.000      ", "00:00.000  >   [", "00:00.000  >     1,",
                   "00:00.000  >     {", "00:00.000  >       \"b\": \"\\u00e9\"",
                   "00:00.000  >     },", "00:00.000  >     []", "00:00.000  >   ]",
                   "\x1b[31m00:00.000      \x1b[0m", "\x1b[31m00:00.000  >   {}\x1b[0m"}));
}

TEST_F(UtLoggerTest, JsonOfInvalidTextLogsTheHeadingThenThrows) {
  // The heading is logged before the text is parsed, so it remains in the output when the
  // truncated object makes the call throw.
  EXPECT_THROW(log->json("{\"a\": ", "bad input"), JsonError);
  EXPECT_EQ(log->ut_lines(), (Lines{"00:00.000      bad input"}));
}

TEST_F(UtLoggerTest, JsonOfInvalidUtf8WritesReplacementCharacters) {
  EXPECT_NO_THROW(log->json(nlohmann::ordered_json{{"k\xFF", "a\xC3"}}, "value"));
  // ED A0 80 would encode a surrogate, which UTF-8 forbids, so the three bytes give three
  // replacements. The literal is split after \x80 because a following c would be read as another
  // hex digit of the escape.
  EXPECT_NO_THROW(
      log->json("{\"k\": \"b\xED\xA0\x80"
                "c\"}",
                "text"));
  EXPECT_EQ(log->ut_lines(),
            (Lines{"00:00.000      value", "00:00.000  >   {",
                   "00:00.000  >     \"k\\ufffd\": \"a\\ufffd\"", "00:00.000  >   }",
                   "00:00.000      text", "00:00.000  >   {",
                   "00:00.000  >     \"k\": \"b\\ufffd\\ufffd\\ufffdc\"", "00:00.000  >   }"}));
}

TEST_F(UtLoggerTest, JsonDumpLinesShareTheCallsTime) {
  // The prefix format drops the time but keeps the tag column, hence the five blanks of the empty
  // heading. The elapsed reference survives the format changes: after the advance both lines of
  // the second dump show 00:02.000.
  log->set_format("prefix");
  log->json(nlohmann::ordered_json{1, 2});
  log->set_format("elapsed");
  clock.advance(2.0);
  log->json(nlohmann::ordered_json::array());
  EXPECT_EQ(log->ut_lines(), (Lines{"     ", " >   [", " >     1,", " >     2", " >   ]",
                                    "00:02.000      ", "00:02.000  >   []"}));
}

TEST_F(UtLoggerTest, HexRowsOfSixteenBytes) {
  log->set_format("none");
  // 17 bytes are one more than a row holds. The span of 16 ends after one full row, while the
  // whole vector adds a second row at offset 16 (0x10) with the single byte 10. A wider gap
  // separates the two groups of eight.
  std::vector<std::uint8_t> bytes(17);
  for (std::uint8_t i = 0; i < 17; ++i) bytes[i] = i;
  log->hex(std::span<const std::uint8_t>(bytes.data(), 16), "sixteen");
  log->hex(bytes);
  // Empty input still gives one row, showing offset 0 and no bytes.
  log->hex(std::string_view(), "none");
  // Bytes of a string are shown unsigned, so the two bytes of the accented letter appear as C3 A9.
  // The 11 bytes split into eight and three.
  log->hex("\xC3\xA9 ABCDEFGH");
  EXPECT_EQ(
      log->ut_lines(),
      (Lines{"sixteen", "    0 0x00: 00 01 02 03 04 05 06 07   08 09 0A 0B 0C 0D 0E 0F", "",
             "    0 0x00: 00 01 02 03 04 05 06 07   08 09 0A 0B 0C 0D 0E 0F", "   16 0x10: 10",
             "none", "    0 0x00:", "", "    0 0x00: C3 A9 20 41 42 43 44 45   46 47 48"}));
}

TEST_F(UtLoggerTest, HexOffsetsGrowPastThreeColumns) {
  log->set_format("none");
  log->hex(std::string(300, 'A'));
  const Lines lines = log->ut_lines();
  // 300 bytes need 19 rows: 18 full ones cover 288 bytes and the last holds 12. The heading is
  // lines[0], so the row for offset 256, sixteen rows after the first, is lines[17], where the hex
  // offset widens to three digits.
  ASSERT_EQ(lines.size(), 1U + 19U);
  EXPECT_EQ(lines[17], "  256 0x100: 41 41 41 41 41 41 41 41   41 41 41 41 41 41 41 41");
  EXPECT_EQ(lines[19], "  288 0x120: 41 41 41 41 41 41 41 41   41 41 41 41");
}

// Being in the unnamed namespace matters: the report prints the full type name, including
// "(anonymous namespace)".
struct CustomError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST_F(UtLoggerTest, ExceptionReportNamesTypeAndMessage) {
  log->set_format("prefix");
  // The message is logged first as one entry with its line break kept. The report that follows is
  // split at line breaks, so a two-line message gives three entries in total.
  log->exception(CustomError("disk full\nretry later"));
  EXPECT_EQ(log->ut_lines(), (Lines{"EXCP disk full\nretry later",
                                    "EXCP vorlec::(anonymous namespace)::CustomError: disk full",
                                    "EXCP retry later"}));
}

TEST_F(UtLoggerTest, ExceptionMaxLines) {
  log->set_format("none");
  const CustomError excp("a\nb");
  // The full report has three entries: "a\nb", the type with "a", and "b". The limit counts the
  // message entry as well, so 2 drops just the last one, but that first entry is written even for
  // 0 and -1. A limit above the total, such as 10, changes nothing.
  const struct {
    std::optional<int> max_lines;
    std::size_t count;
  } cases[] = {{std::nullopt, 3}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {10, 3}, {-1, 1}};
  for (const auto& c : cases) {
    log->ut_clear();
    log->exception(excp, c.max_lines);
    // -99 stands for "no limit" in the failure text, as no case uses it as a limit.
    EXPECT_EQ(log->ut_lines().size(), c.count) << c.max_lines.value_or(-99);
  }
}

TEST_F(UtLoggerTest, ExceptionReportFollowsNestedCauses) {
  log->set_format("none");
  try {
    try {
      throw std::out_of_range("index 9");
    } catch (...) {
      // The thrown object has a library-defined type derived from runtime_error that also carries
      // the active out_of_range, and the logger follows that link to find the cause.
      std::throw_with_nested(std::runtime_error("load failed"));
    }
  } catch (const std::exception& e) {
    log->exception(e, std::nullopt, color("red"));
  }
  const Lines lines = log->ut_lines();
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[0], "\x1b[31mload failed\x1b[0m");
  EXPECT_EQ(lines[1], "\x1b[31mstd::out_of_range: index 9\x1b[0m");
  // The cause is reported before the exception it led to, with this sentence between them and no
  // blank lines around it.
  EXPECT_EQ(lines[2],
            "\x1b[31mThe above exception was the direct cause of the following exception:\x1b[0m");
  // Only the end of the line is compared because the name of the nested wrapper type depends on
  // the standard library.
  EXPECT_NE(lines[3].find(": load failed"), std::string::npos);
}

TEST_F(UtLoggerTest, DotRunsCloseAtTheNextLine) {
  // The default line length is 25, so the 26th dot starts a second line, and the next ok closes it
  // before writing its own.
  for (int i = 0; i < 26; ++i) log->dot();
  log->ok("done");
  EXPECT_EQ(log->ut_lines(), (Lines{std::string(25, '.'), ".", "00:00.000 OK   done"}));
  log->ut_clear();
  log->dot(color("red"));
  // A dot takes a colour of its own but no prefix: "ignored" does not show, and the uncoloured dot
  // follows the red one on the same line.
  log->dot(LogOpts{.pfx = "ignored", .color = std::nullopt});
  log->ok("x");
  EXPECT_EQ(log->ut_lines(), (Lines{"\x1b[31m.\x1b[0m.", "00:00.000 OK   x"}));
}

TEST_F(UtLoggerTest, ClearKeepsTheOpenDotLine) {
  for (int i = 0; i < 3; ++i) log->dot();
  // Clearing removes finished lines only. The three dots are not visible in ut_lines() yet, and
  // they appear once the next line closes their run.
  log->ut_clear();
  EXPECT_TRUE(log->ut_lines().empty());
  log->ok("x");
  EXPECT_EQ(log->ut_lines(), (Lines{"...", "00:00.000 OK   x"}));
}

TEST_F(UtLoggerTest, MaxDotsSetsTheDotLineLength) {
  log->set_max_dots(3);
  for (int i = 0; i < 7; ++i) log->dot();
  log->raw("r");
  EXPECT_EQ(log->ut_lines(), (Lines{"...", "...", ".", "r"}));
}

TEST_F(UtLoggerTest, FullDtsAndUtAdjustTime) {
  clock.advance(10.0);
  log->ok("before");
  // Writes the date and time with the elapsed column left blank and makes this moment the new
  // reference, so 1.5 s later the column shows 00:01.500 and not 00:11.500.
  log->full_dts(pfx("x"));
  clock.advance(1.5);
  log->ok("after");
  // A negative adjustment lengthens the elapsed time: 1.5 s becomes 61.5 s, shown as 01:01.500,
  // with the clock unchanged.
  log->ut_adjust_time(-60.0);
  log->ok("ahead");
  EXPECT_EQ(log->ut_lines(),
            (Lines{"00:10.000 OK   before", "x              DTS  2023/11/14 22:13:30.000",
                   "00:01.500 OK   after", "01:01.500 OK   ahead"}));
}

TEST_F(UtLoggerTest, AnHourAfterTheReferenceTheColumnRestarts) {
  // Exactly 3600 s is already enough to take a new reference, so "later" shows zero and "then"
  // counts its 0.25 s from there. In ut mode no date-time line is added.
  clock.advance(3600.0);
  log->ok("later");
  clock.advance(0.25);
  log->ok("then");
  EXPECT_EQ(log->ut_lines(), (Lines{"00:00.000 OK   later", "00:00.250 OK   then"}));
}

TEST_F(UtLoggerTest, SetFormatSwitchesLinesAtOnce) {
  log->set_format("prefix");
  log->ok("p");
  log->set_format("none");
  log->ok("n");
  log->set_format("elapsed");
  log->ok("e");
  EXPECT_EQ(log->ut_lines(), (Lines{"OK   p", "n", "00:00.000 OK   e"}));
  EXPECT_EQ(cfg().log_format, Cfg::log_format_elapsed);
}

// Settings live in the one Cfg that loggers share, so a new logger resets them for the earlier
// ones too. The test first moves them away from their defaults so that the reset can be seen.
TEST(VorlecLoggerConstruction, ResetsTheSharedConfiguration) {
  VorlecLogger* first = testing::ut_logger();
  first->set_verbose(false);
  first->set_format("none");
  first->set_max_dots(4);
  first->dot();
  cfg().start_time = 123.0;

  new VorlecLogger(std::nullopt, 5, 0.3, "mock");
  const Cfg& c = cfg();
  // "mock" is another name for the ut mode and is stored as "ut".
  EXPECT_EQ(c.mode, "ut");
  EXPECT_EQ(c.path, std::nullopt);
  EXPECT_TRUE(c.verbose);
  EXPECT_EQ(c.log_format, Cfg::log_format_elapsed);
  EXPECT_EQ(c.start_time, 0.0);
  EXPECT_EQ(c.dots, 0);
  EXPECT_EQ(c.max_dots, 25);
  EXPECT_EQ(c.runner_cfg.max_entries, 5);
  // The count is derived from the delay: 1 / 0.3 is 3.33, cut to 3.
  EXPECT_EQ(c.runner_cfg.max_count, 3);
  EXPECT_EQ(c.runner_cfg.loop_delay, 0.3);
  EXPECT_EQ(c.backup_cfg.max_entries, 5);
  EXPECT_EQ(c.backup_cfg.max_count, 3);
  EXPECT_EQ(first->version(), "1.3.7");
  // The earlier logger keeps its own mode and format object.
  first->ok("still");
  // "still" is logged because the new logger has turned the shared verbose flag on again, and it
  // has no time column because the first logger still uses its "none" format.
  EXPECT_EQ(first->ut_lines(), (Lines{"still"}));
}

TEST(VorlecLoggerSetters, LoopDelayGivesTheWakeUpCount) {
  VorlecLogger* log = testing::ut_logger();
  // The count is one second divided by the delay with the fraction cut off: 0.15 gives 6.67 and so
  // 6, 0.7 gives 1, and a delay above one second gives 0.
  const struct {
    double delay;
    int count;
  } cases[] = {{0.25, 4}, {0.3, 3}, {0.001, 1000}, {1.0, 1}, {0.7, 1}, {3.0, 0}, {0.15, 6}};
  for (const auto& c : cases) {
    log->set_loop_delay(c.delay);
    EXPECT_EQ(cfg().runner_cfg.max_count, c.count) << c.delay;
    EXPECT_EQ(cfg().runner_cfg.loop_delay, c.delay);
  }
  // The live pacing changes, the saved copy only at the next save_config.
  log->set_max_entries(3);
  EXPECT_EQ(cfg().runner_cfg.max_entries, 3);
  EXPECT_EQ(cfg().backup_cfg.max_entries, 10);
  EXPECT_EQ(cfg().backup_cfg.max_count, 4);
}

TEST(CfgPacing, SaveAndRestoreCopyIndependently) {
  // The saved copy must stay separate in both directions: changing the live values after
  // save_config or after restore_config leaves backup_cfg as it was.
  Cfg& c = cfg();
  c.init_config();
  EXPECT_EQ(c.runner_cfg.max_entries, 0);
  EXPECT_EQ(c.runner_cfg.max_count, 0);
  EXPECT_EQ(c.runner_cfg.loop_delay, 0.0);
  c.runner_cfg = RunnerCfg(10, 4, 0.25);
  c.save_config();
  c.runner_cfg.max_entries = 1;
  EXPECT_EQ(c.backup_cfg.max_entries, 10);
  c.restore_config();
  EXPECT_EQ(c.runner_cfg.max_entries, 10);
  c.runner_cfg.loop_delay = 0.5;
  EXPECT_EQ(c.backup_cfg.loop_delay, 0.25);
}

// Aborts end the process with status 1 after "BUG abort {msg}" on standard output; the
// death test sends standard output to standard error so that the line can be matched.
class LoggerAbortTest : public ::testing::Test {
 protected:
  // The threadsafe style runs the test program again for the child instead of only forking, so
  // threads already running in this process do not affect it.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
  // If the action returns, the child ends with status 0, which fails a test expecting an abort
  // with status 1 and is what the test of good values looks for.
  [[noreturn]] static void with_stdout_on_stderr(const std::function<void()>& action) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    action();
    std::exit(0);
  }
};

TEST_F(LoggerAbortTest, BadSettingsAbortWithTheirMessage) {
  // The messages are regular expressions, hence the escaped dot in 0\.001. NaN has a case of its
  // own because comparisons such as "less than 0.001" are false for it.
  const struct {
    std::function<void(VorlecLogger*)> call;
    const char* message;
  } cases[] = {
      {[](VorlecLogger* l) { l->set_max_entries(0); },
       "BUG abort max_entries must be greater than 0"},
      {[](VorlecLogger* l) { l->set_max_dots(-1); }, "BUG abort max_dots must be greater than 0"},
      {[](VorlecLogger* l) { l->set_loop_delay(0.0005); },
       "BUG abort loop_delay must be >= 0\\.001 seconds"},
      {[](VorlecLogger* l) { l->set_loop_delay(std::nan("")); },
       "BUG abort loop_delay must be >= 0\\.001 seconds"},
      {[](VorlecLogger* l) { l->set_format("json"); },
       "BUG abort Unknown format: \"json\", choose \"elapsed\", \"prefix\" or \"none\""},
  };
  for (const auto& c : cases) {
    // The logger is created inside the statement, so it exists only in the child that is going to
    // abort.
    EXPECT_EXIT(with_stdout_on_stderr([&] { c.call(testing::ut_logger()); }),
                ::testing::ExitedWithCode(1), c.message);
  }
}

TEST_F(LoggerAbortTest, UnknownModeAborts) {
  EXPECT_EXIT(with_stdout_on_stderr([] { new VorlecLogger(std::nullopt, 10, 0.25, "fast"); }),
              ::testing::ExitedWithCode(1),
              "BUG abort Unknown mode: \"fast\", choose \"normal\", \"immediate\", \"ut\", "
              "\"mock\" or \"null\"");
  // The constructor applies the same limit to max_entries as the setter does.
  EXPECT_EXIT(with_stdout_on_stderr([] { new VorlecLogger(std::nullopt, 0, 0.25, "ut"); }),
              ::testing::ExitedWithCode(1), "max_entries must be greater than 0");
}

TEST_F(LoggerAbortTest, GoodValuesDoNotAbort) {
  // These are the smallest values allowed and the three known formats. The empty pattern matches
  // whatever the child prints.
  EXPECT_EXIT(with_stdout_on_stderr([] {
                VorlecLogger* log = testing::ut_logger();
                log->set_loop_delay(0.001);
                log->set_max_entries(1);
                log->set_max_dots(1);
                for (const char* form : {"elapsed", "prefix", "none"}) log->set_format(form);
              }),
              ::testing::ExitedWithCode(0), "");
}

TEST(NullMode, DropsEverything) {
  VorlecLogger* log = new VorlecLogger(std::nullopt, 10, 0.25, "null");
  log->ok("x");
  // Unlike verbose off, the null mode drops errors too, and dots do not touch the shared dot
  // count.
  log->err("x");
  log->dot();
  log->save();
  EXPECT_TRUE(log->ut_lines().empty());
  EXPECT_EQ(cfg().dots, 0);
}

}  // namespace
}  // namespace vorlec
