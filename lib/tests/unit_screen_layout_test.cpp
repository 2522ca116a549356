// The screens' layout arithmetic: how wide a name column grows, how high the task table
// stands, and the chart's rows.
#include <gtest/gtest.h>

#include "mvc_view/screen_layout.h"

using ordinex::ScreenLayout;

namespace {

// The cases fit max(floor, min(longest, room)): 420 in a room of 300 gives 300, while a room of
// -40 falls back to the floor of 185. The floor has to be applied last, or a negative room would
// come through as a width.
TEST(ScreenLayoutTest, NameColumnGrowsToTheLongestNameAsFarAsTheRoomAllows) {
  struct Case {
    const char* what;
    int longest, floor, room, width;
  } cases[] = {
      {"room to spare: the longest name, no more", 420, 185, 1000, 420},
      {"room short of the name: all the room", 420, 185, 300, 300},
      {"names shorter than the title: the title", 60, 185, 1000, 185},
      {"no room left by the criteria: the title", 420, 185, -40, 185},
      {"room exactly the name", 420, 185, 420, 420},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScreenLayout::name_column_width(c.longest, c.floor, c.room), c.width) << c.what;
}

// Here too the lower bound wins: min(2000, 20) is 20, which the least height raises to 60.
TEST(ScreenLayoutTest, TableHeightIsItsContentWhenThatFitsElseTheRoom) {
  struct Case {
    const char* what;
    int natural, available, least, height;
  } cases[] = {
      {"short table: its rows, the lines follow", 140, 600, 60, 140},
      {"long table: the room, it scrolls", 2000, 600, 60, 600},
      {"window too small: one row still shows", 2000, 20, 60, 60},
      {"no rows", 30, 600, 60, 60},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScreenLayout::table_height(c.natural, c.available, c.least), c.height) << c.what;
}

TEST(ScreenLayoutTest, ChartRowsNeverOverlapAndLeaveTheBarsTheirRoom) {
  struct Case {
    const char* what;
    // Two fifths of 700 is 280 and of 200 is 80, which caps the long names. The bars start 16 px
    // after the names, and a row is the text height plus 4, so 17 gives 21, but 10 gives the
    // minimum of 18 instead of 14.
    int width, count, text_height, longest;
    int name_width, bar_left, row_height;
  } cases[] = {
      {"short names", 700, 4, 17, 80, 80, 96, 21},
      {"long names are capped at two fifths", 700, 30, 17, 600, 280, 296, 21},
      {"small font: rows keep the minimum", 700, 300, 10, 80, 80, 96, 18},
      {"narrow canvas", 200, 3, 17, 300, 80, 96, 21},
  };
  for (const Case& c : cases) {
    // The 40 and 10 come back in the last check of the loop as room kept to the right of a full
    // bar of 100 points. At width 700 with bars from 96, the scale may be at most 5.54 px a point;
    // the 1e-9 there absorbs floating-point rounding.
    const auto rows = ScreenLayout::chart_rows(c.width, c.count, c.text_height, c.longest, 40, 10);
    EXPECT_EQ(rows.name_width, c.name_width) << c.what;
    EXPECT_EQ(rows.bar_left, c.bar_left) << c.what;
    EXPECT_EQ(rows.row_height, c.row_height) << c.what;
    EXPECT_GE(rows.row_height, ScreenLayout::kChartMinRowHeight) << c.what;
    EXPECT_GT(rows.row_height, c.text_height) << c.what << ": names would touch";
    EXPECT_LT(rows.bar_height, rows.row_height) << c.what << ": bars would touch";
    EXPECT_EQ(rows.content_height, c.count * rows.row_height) << c.what;
    // A full bar and its score end within the canvas.
    EXPECT_LE(rows.bar_left + 100 * rows.scale + 40 + 10, c.width + 1e-9) << c.what;
  }
}

// Every character 10 px wide, "…" too: the cut keeps whole characters, also multi-byte ones.
TEST(ScreenLayoutTest, CutToWidthKeepsTheLongestStartThatFitsWithTheEllipsis) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so the three bytes of "…"
  // measure 10 px.
  const auto width_of = [](const std::string& text) {
    int chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    return 10 * chars;
  };
  // A text that fits is left whole, and a cut one must fit together with its ellipsis: "Toyot…" is
  // exactly 60 px. In a room of 25, two characters and the ellipsis would need 30, so one
  // character stays. The ellipsis is shown even in a room of 5, but an empty text gets none.
  struct Case {
    const char* text;
    int room;
    const char* shown;
  } cases[] = {
      {"Toyota", 60, "Toyota"},
      {"Toyota Corolla", 60, "Toyot\u2026"},
      {"S\u00e3o Paulo", 40, "S\u00e3o\u2026"},
      {"\u6771\u4eac\u90fd", 25, "\u6771\u2026"},
      {"Toyota", 5, "\u2026"},
      {"", 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScreenLayout::cut_to_width(c.text, c.room, width_of), c.shown) << c.text;
}

}  // namespace
