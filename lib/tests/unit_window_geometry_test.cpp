// The window's stored position and the geometry text made from it: the two turn into each
// other without drift, and no stored number can overflow.
#include <gtest/gtest.h>

#include <climits>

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

}  // namespace
