// The window's stored position and the geometry text made from it: the two turn into each
// other without drift, and no stored number can overflow.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include "common/window_geometry.h"

using ordinex::WindowGeometry;

namespace {

// The stored y is this much greater than the y in the geometry text.
constexpr int bar = 69;

TEST(WindowGeometryTest, InitialGeometryLiftsByTheBarAndClampsToWhatXAccepts) {
  // The bar comes off y, so 80 becomes 11 and -7 becomes -76, and both numbers are held to -32768
  // to 32767. From -32700 the bar leads to -32769, which is raised by one. INT_MIN less 69 does
  // not fit an int, so the limit has to be applied first or the subtraction done in a wider type.
  struct Case {
    std::vector<int> stored;
    const char* geometry;
  } cases[] = {
      {{0, 0}, "950x750+0+-69"},
      {{120, 80}, "950x750+120+11"},
      {{-5, -7}, "950x750+-5+-76"},
      {{}, "950x750+0+-69"},  // not two numbers: the origin
      {{1, 2, 3}, "950x750+0+-69"},
      {{INT_MIN, INT_MIN}, "950x750+-32768+-32768"},
      {{INT_MAX, INT_MAX}, "950x750+32767+32767"},
      {{40000, -32700}, "950x750+32767+-32768"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowGeometry::initial(950, 750, c.stored, bar), c.geometry)
        << testing::PrintToString(c.stored);
}

TEST(WindowGeometryTest, StoredPositionReproducesTheGeometryItCameFrom) {
  for (const char* geometry : {"950x750+0+-69", "950x750+120+11", "950x750+-5+-76",
                               "950x750+32767+32767", "950x750+-32768+-32768"}) {
    // The inverse of initial: the bar is added back to y, so -69 is stored as 0. At the upper
    // limit the stored y may exceed 32767, and taking the bar off again gives the same text.
    const auto stored = WindowGeometry::stored_position(geometry, bar);
    ASSERT_TRUE(stored.has_value()) << geometry;
    EXPECT_EQ(WindowGeometry::initial(950, 750, *stored, bar), geometry);
  }
  EXPECT_EQ(WindowGeometry::stored_position("950x750+0+-69", bar), (std::vector<int>{0, 0}));
  // With no bar, y passes through unchanged.
  EXPECT_EQ(WindowGeometry::stored_position("950x750+12+30", 0), (std::vector<int>{12, 30}));
}

TEST(WindowGeometryTest, UnreadableGeometryGivesNothing) {
  // Offsets with a minus in place of the plus count from the right and lower edges in X geometry,
  // so they give no position from the top left. Trailing characters and numbers too large to hold
  // are refused as well.
  for (const char* geometry : {"", "950x750", "950x750-0-0", "950x750+1", "950x750+1+2x", "axb+1+2",
                               "950x750+99999999999999999999+0"})
    EXPECT_FALSE(WindowGeometry::stored_position(geometry, bar).has_value()) << geometry;
}

// The outer rectangle counts the space above the inner area (title bar, menu bar) and
// borders as wide as the left one on the other sides.
TEST(WindowGeometryTest, OuterRectangleHoldsDecorationsAndMenuBar) {
  // The first pair is the outer corner, the second the inner one. Their difference in y, -44 -
  // (-69) = 25, is added to 750 to make 775.
  const auto bare = WindowGeometry::outer(0, -69, 0, -44, 950, 750);  // menu bar 25 px high
  EXPECT_EQ(std::vector<long long>({bare.x, bare.y, bare.width, bare.height}),
            std::vector<long long>({0, -69, 950, 775}));
  // The left border is 13 - 10 = 3, so the width is 950 + 2 x 3 = 956. The height is 750 plus 50
  // above and 3 below.
  const auto framed = WindowGeometry::outer(10, 20, 13, 70, 950, 750);  // 3 px border
  EXPECT_EQ(std::vector<long long>({framed.x, framed.y, framed.width, framed.height}),
            std::vector<long long>({10, 20, 956, 803}));
}

TEST(WindowGeometryTest, OnScreenMovesOnlyWhatLiesOutsideAndLargeWindowsToZero) {
  using Outer = WindowGeometry::Outer;
  // Each axis is limited on its own to the screen less the window, here 1600 - 950 = 650 and 1200
  // - 775 = 425, and then to at least 0. A width of 1700 would give -100, so the limit at 0 has to
  // come last to keep the top left corner in view. No target means that the window already stands
  // where it should, even if it is too large.
  struct Case {
    const char* what;
    Outer window;
    std::optional<std::pair<long long, long long>> target;
  } cases[] = {
      {"inside", {120, 11, 950, 775}, std::nullopt},
      {"touching the corner", {650, 425, 950, 775}, std::nullopt},
      {"above the screen", {0, -69, 950, 775}, std::pair{0LL, 0LL}},
      {"left of the screen", {-300, 40, 950, 775}, std::pair{0LL, 40LL}},
      {"on a removed monitor", {5000, 4000, 950, 775}, std::pair{650LL, 425LL}},
      {"one pixel over the right edge", {651, 0, 950, 775}, std::pair{650LL, 0LL}},
      {"wider than the screen", {5, 5, 1700, 775}, std::pair{0LL, 5LL}},
      {"larger than the screen, at 0,0", {0, 0, 1700, 1300}, std::nullopt},
      {"larger than the screen", {-10, 30, 1700, 1300}, std::pair{0LL, 0LL}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowGeometry::on_screen(c.window, 1600, 1200), c.target) << c.what;
}

TEST(WindowGeometryTest, StartSizeTakesAStoredSizeThatFitsElseTheDefaultCappedToTheScreen) {
  // A stored size is taken whole or not at all: 2000x900 on a 1920 wide screen gives the default,
  // not 1920x900. The default is then cut per axis, so on 1280x720 the width stays 950 and the
  // height drops from 750 to 720.
  struct Case {
    const char* what;
    std::vector<int> stored;
    long long screen_w, screen_h;
    std::pair<int, int> size;
  } cases[] = {
      {"stored, fits", {1200, 900}, 1920, 1080, {1200, 900}},
      {"stored exactly the screen", {1920, 1080}, 1920, 1080, {1920, 1080}},
      {"stored too wide: default", {2000, 900}, 1920, 1080, {950, 750}},
      {"stored too high on a laptop: default capped", {950, 900}, 1366, 768, {950, 750}},
      {"default higher than the screen", {2000, 2000}, 1280, 720, {950, 720}},
      {"not two numbers", {800}, 1920, 1080, {950, 750}},
      {"three numbers", {800, 600, 1}, 1920, 1080, {950, 750}},
      {"below the minimum", {100, 600}, 1920, 1080, {950, 750}},
      {"negative", {-800, -600}, 1920, 1080, {950, 750}},
      {"smallest allowed", {200, 150}, 1920, 1080, {200, 150}},
      {"tiny screen", {}, 640, 480, {640, 480}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WindowGeometry::start_size(c.stored, 950, 750, c.screen_w, c.screen_h), c.size)
        << c.what;
}

TEST(WindowGeometryTest, StoredSizeIsReadFromTheGeometryText) {
  EXPECT_EQ(WindowGeometry::stored_size("1200x640+0+-69"), (std::vector<int>{1200, 640}));
  // The offsets play no part in reading the size, so texts that stored_position refuses still give
  // one here. Zero, negative and overflowing sizes are refused.
  EXPECT_EQ(WindowGeometry::stored_size("950x750-0-0"), (std::vector<int>{950, 750}));
  EXPECT_EQ(WindowGeometry::stored_size("950x750"), (std::vector<int>{950, 750}));
  for (const char* geometry :
       {"", "x750+0+0", "950+0+0", "0x750+0+0", "950x-3+0+0", "99999999999x750+0+0", "axb+1+2"})
    EXPECT_FALSE(WindowGeometry::stored_size(geometry).has_value()) << geometry;
}

// The outer rectangle counts decorations and the menu bar: on a screen smaller than it,
// the inner size gives up the excess, and the window then lies wholly on the screen.
TEST(WindowGeometryTest, FitShrinksAWindowLargerThanTheScreenAndMovesItOn) {
  using Outer = WindowGeometry::Outer;
  using Fitted = WindowGeometry::Fitted;
  // The inner size loses what the outer one has too much: 802 - 768 = 34, so 750 becomes 716. The
  // position then follows for the reduced window; one that fits keeps its size and moves to 1366 -
  // 954 = 412 and 768 - 700 = 68. In the last case 10 - 100 would be negative, so the inner size
  // stops at 1.
  struct Case {
    const char* what;
    Outer window;  // x, y, outer width, outer height
    long long inner_w, inner_h, screen_w, screen_h;
    std::optional<Fitted> fitted;
  } cases[] = {
      {"fits, in place", {10, 10, 956, 800}, 950, 750, 1920, 1080, std::nullopt},
      {"laptop with twm: 25 px title + 25 px menu",
       {0, 0, 954, 802},
       950,
       750,
       1366,
       768,
       Fitted{950, 716, 0, 0}},
      {"no window manager, above the screen",
       {0, -69, 950, 775},
       950,
       750,
       1280,
       720,
       Fitted{950, 695, 0, 0}},
      {"too wide and too high", {50, 50, 1400, 900}, 1390, 850, 1280, 720, Fitted{1270, 670, 0, 0}},
      {"fits once moved", {600, 100, 954, 700}, 950, 650, 1366, 768, Fitted{950, 650, 412, 68}},
      {"decorations alone larger than the screen",
       {0, 0, 300, 300},
       10,
       10,
       200,
       200,
       Fitted{1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto fitted = WindowGeometry::fit(c.window, c.inner_w, c.inner_h, c.screen_w, c.screen_h);
    EXPECT_EQ(fitted, c.fitted) << c.what;
    // Without a result there is nothing to measure, and at an inner width of 1 the decorations
    // alone exceed the screen, so the bounds below cannot hold.
    if (!fitted || fitted->width == 1) continue;
    // The decorations keep their size, so the outer size shrinks by as much as the inner one did:
    // 802 - (750 - 716) = 768, exactly the height of the screen.
    const long long outer_w = c.window.width - (c.inner_w - fitted->width);
    const long long outer_h = c.window.height - (c.inner_h - fitted->height);
    EXPECT_GE(fitted->x, 0) << c.what;
    EXPECT_GE(fitted->y, 0) << c.what;
    EXPECT_LE(fitted->x + outer_w, c.screen_w) << c.what;
    EXPECT_LE(fitted->y + outer_h, c.screen_h) << c.what;
  }
}

}  // namespace
