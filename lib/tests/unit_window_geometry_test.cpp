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

constexpr int bar = 69;

TEST(WindowGeometryTest, InitialGeometryLiftsByTheBarAndClampsToWhatXAccepts) {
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
    const auto stored = WindowGeometry::stored_position(geometry, bar);
    ASSERT_TRUE(stored.has_value()) << geometry;
    EXPECT_EQ(WindowGeometry::initial(950, 750, *stored, bar), geometry);
  }
  EXPECT_EQ(WindowGeometry::stored_position("950x750+0+-69", bar), (std::vector<int>{0, 0}));
  EXPECT_EQ(WindowGeometry::stored_position("950x750+12+30", 0), (std::vector<int>{12, 30}));
}

TEST(WindowGeometryTest, UnreadableGeometryGivesNothing) {
  for (const char* geometry : {"", "950x750", "950x750-0-0", "950x750+1", "950x750+1+2x", "axb+1+2",
                               "950x750+99999999999999999999+0"})
    EXPECT_FALSE(WindowGeometry::stored_position(geometry, bar).has_value()) << geometry;
}

// The outer rectangle counts the space above the inner area (title bar, menu bar) and
// borders as wide as the left one on the other sides.
TEST(WindowGeometryTest, OuterRectangleHoldsDecorationsAndMenuBar) {
  const auto bare = WindowGeometry::outer(0, -69, 0, -44, 950, 750);  // menu bar 25 px high
  EXPECT_EQ(std::vector<long long>({bare.x, bare.y, bare.width, bare.height}),
            std::vector<long long>({0, -69, 950, 775}));
  const auto framed = WindowGeometry::outer(10, 20, 13, 70, 950, 750);  // 3 px border
  EXPECT_EQ(std::vector<long long>({framed.x, framed.y, framed.width, framed.height}),
            std::vector<long long>({10, 20, 956, 803}));
}

TEST(WindowGeometryTest, OnScreenMovesOnlyWhatLiesOutsideAndLargeWindowsToZero) {
  using Outer = WindowGeometry::Outer;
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

}  // namespace
