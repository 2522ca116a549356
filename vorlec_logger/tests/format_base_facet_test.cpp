// Line formats and decoration, driven through the format objects with entries whose time
// the test chooses.
#include <gtest/gtest.h>

#include "test_support.h"
#include "vorlec_logger/format_elapsed_facet.h"
#include "vorlec_logger/format_none_facet.h"
#include "vorlec_logger/format_prefix_facet.h"

namespace vorlec {
namespace {

constexpr double kRef = 1700000000.0;  // 2023/11/14 22:13:20 UTC

// An absent prefix and an empty one are different cases: the elapsed format writes only the texts
// for the first, but keeps the time and tag columns for the second.
LogEntry entry(std::optional<std::string> prefix, const std::vector<std::string>& texts,
               double dts) {
  LogEntry e;
  e.prefix = std::move(prefix);
  for (const auto& text : texts) e.msgs.emplace_back(text);
  e.dts = dts;
  return e;
}

// A date-time entry (no prefix) or a dot entry (prefix ".").
LogEntry marker(std::optional<std::string> prefix, double dts) {
  LogEntry e = entry(std::move(prefix), {}, dts);
  e.msgs.emplace_back(std::monostate{});
  return e;
}

// The formats read and change the global cfg(), so each test starts again from the same reference
// time, and in UTC because the expected date texts are fixed.
class FormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::use_utc();
    cfg().start_time = kRef;
  }
  FormatElapsedFacet elapsed;
  FormatPrefixFacet prefix;
  FormatNoneFacet none;
};

// A tag is padded to four characters and followed by one blank, so "OK" gives "OK   saved". The
// five characters of "CRIT5" are not cut; they push the text one column to the right.
TEST_F(FormatTest, ElapsedLinesPutTagAndTextInFixedColumns) {
  const double t = kRef + 1.2345;
  EXPECT_EQ(elapsed.build_line(entry("OK", {"saved"}, t)), "00:01.234 OK   saved");
  EXPECT_EQ(elapsed.build_line(entry("", {"started"}, t)), "00:01.234      started");
  EXPECT_EQ(elapsed.build_line(entry(" --", {"  1]", "abc"}, t)), "00:01.234  --    1] abc");
  EXPECT_EQ(elapsed.build_line(entry("", {}, t)), "00:01.234      ");
  EXPECT_EQ(elapsed.build_line(entry(std::nullopt, {"raw", "text"}, t)), "raw text");
  EXPECT_EQ(elapsed.build_line(entry(std::nullopt, {}, t)), "");
  EXPECT_EQ(elapsed.build_line(entry("CRIT5", {"x"}, t)), "00:01.234 CRIT5 x");
}

// Rounding comes first and cutting second: 59.9999996 s rounds to 60.000000 and shows as
// 01:00.000, while 0.0009994 s rounds to 999 µs, which is cut to 0 ms.
TEST_F(FormatTest, ElapsedColumnRoundsToMicrosecondsAndCutsMilliseconds) {
  const struct {
    double elapsed;
    const char* column;
  } cases[] = {{0.0, "00:00.000"},        {1.2345, "00:01.234"},    {605.123456, "10:05.123"},
               {59.9999996, "01:00.000"}, {0.0009994, "00:00.000"}, {3599.999, "59:59.999"}};
  for (const auto& c : cases) {
    cfg().start_time = kRef;
    EXPECT_EQ(FormatElapsedFacet::elapsed_column(kRef + c.elapsed), c.column) << c.elapsed;
    // Below one hour the reference must stay where it was.
    EXPECT_EQ(cfg().start_time, kRef);
  }
}

// Exactly 3600 s already counts as an hour: the entry's own time becomes the new reference, so its
// column shows zero.
TEST_F(FormatTest, AnHourOrMoreRestartsTheReference) {
  EXPECT_EQ(FormatElapsedFacet::elapsed_column(kRef + 3600.0), "00:00.000");
  EXPECT_EQ(cfg().start_time, kRef + 3600.0);
  cfg().start_time = 0.0;  // as after a construction
  // Measured from 0, the entry is about 1.7 billion seconds old, far over an hour, so it becomes
  // the reference itself.
  EXPECT_EQ(elapsed.build_line(entry("OK", {"x"}, kRef + 2.5)), "00:00.000 OK   x");
  EXPECT_EQ(cfg().start_time, kRef + 2.5);
  // Dot and date-time entries move the reference too.
  cfg().start_time = 0.0;
  // The dot's text has no time column, yet building it still sets the reference.
  EXPECT_EQ(elapsed.build_line(marker(".", kRef + 7)), ".");
  EXPECT_EQ(cfg().start_time, kRef + 7);
}

// Besides giving the text, get_full_dts sets start_time to the given time and copies runner_cfg
// over backup_cfg. The two are given different values here so that the copy can be seen.
TEST_F(FormatTest, DateTimeTextAndItsSideEffects) {
  cfg().runner_cfg = RunnerCfg(7, 8, 0.5);
  cfg().backup_cfg = RunnerCfg(1, 1, 0.001);
  const double t = kRef + 0.1239996;  // rounds to .124000 µs: milliseconds 124
  EXPECT_EQ(prefix.get_full_dts(t), "DTS  2023/11/14 22:13:20.124");
  EXPECT_EQ(cfg().start_time, t);
  EXPECT_EQ(cfg().backup_cfg.max_entries, 7);
  EXPECT_EQ(cfg().backup_cfg.max_count, 8);
  EXPECT_EQ(cfg().backup_cfg.loop_delay, 0.5);

  // 61.0009 s after 22:13:20 is 22:14:21, with the 0.9 ms cut to 000. The elapsed format puts ten
  // blanks in front, the width of its time column and the blank after it.
  const LogEntry dts_entry = marker(std::nullopt, kRef + 61.0009);
  EXPECT_EQ(elapsed.build_line(dts_entry), "          DTS  2023/11/14 22:14:21.000");
  EXPECT_EQ(prefix.build_line(dts_entry), "DTS  2023/11/14 22:14:21.000");
  EXPECT_EQ(none.build_line(dts_entry), "DTS  2023/11/14 22:14:21.000");
}

TEST_F(FormatTest, PrefixAndNoneFormats) {
  const double t = kRef + 5;
  EXPECT_EQ(prefix.build_line(entry("OK", {"saved"}, t)), "OK   saved");
  EXPECT_EQ(prefix.build_line(entry("", {}, t)), "     ");
  EXPECT_EQ(prefix.build_line(entry(std::nullopt, {"r"}, t)), "r");
  EXPECT_EQ(none.build_line(entry("OK", {"saved"}, t)), "saved");
  EXPECT_EQ(none.build_line(marker(".", t)), ".");
  // Neither touches the elapsed reference.
  EXPECT_EQ(cfg().start_time, kRef);
}

// A user prefix is padded to four characters plus a blank, and a longer one is kept whole. The
// colour goes before the prefix, and the reset follows the text whenever a colour is set. A colour
// that is not a known name is written as it stands, which lets a raw escape sequence through and
// also puts "purple" into the line.
TEST_F(FormatTest, DecorationWrapsTheWholeLine) {
  const struct {
    std::optional<std::string> color;
    std::optional<std::string> pfx;
    const char* line;
  } cases[] = {
      {std::nullopt, std::nullopt, "L"},
      {std::nullopt, "ab", "ab   L"},
      {std::nullopt, "abcdef", "abcdef L"},
      {"green", std::nullopt, "\x1b[92mL\x1b[0m"},
      {"yellow", std::nullopt, "\x1b[33mL\x1b[0m"},
      {"red", "ab", "\x1b[31mab   L\x1b[0m"},
      {"blue", std::nullopt, "\x1b[1;36mL\x1b[0m"},
      {"\x1b[45m", std::nullopt, "\x1b[45mL\x1b[0m"},
      {"purple", std::nullopt, "purpleL\x1b[0m"},
  };
  for (const auto& c : cases) {
    LogEntry e = entry("OK", {}, kRef);
    e.color = c.color;
    e.user_pfx = c.pfx;
    // Only the colour and user prefix of the entry count here; its "OK" tag does not appear
    // because the line text is passed in.
    EXPECT_EQ(none.add_color_user_pfx(e, "L"), c.line);
  }
}

struct Streamable {
  friend std::ostream& operator<<(std::ostream& os, const Streamable&) { return os << "<s>"; }
};

TEST(PartText, EachKindHasItsDisplayText) {
  const struct {
    MsgPart part;
    const char* text;
  } cases[] = {
      {to_part("text"), "text"},
      {to_part(std::string("a\nb")), "a\nb"},
      {to_part(std::string_view("sv")), "sv"},
      {to_part('c'), "c"},
      {to_part(true), "True"},
      {to_part(false), "False"},
      {to_part(-42), "-42"},
      {to_part(18446744073709551615ULL), "18446744073709551615"},
      {to_part(0.5), "0.5"},
      {to_part(1.0), "1.0"},
      {to_part(0.1f), "0.10000000149011612"},
      {to_part(1e-7), "1e-07"},
      {to_part(nlohmann::ordered_json{{"b", 1}, {"a", {1, 2.5}}}), "{\"b\":1,\"a\":[1,2.5]}"},
      {to_part(nlohmann::json("x")), "\"x\""},
      {to_part(Streamable{}), "<s>"},
      {to_part(nlohmann::ordered_json("bad\xFF")), "\"bad\\ufffd\""},
  };
  for (const auto& c : cases) EXPECT_EQ(part_text(c.part), c.text);
}

}  // namespace
}  // namespace vorlec
