/*
 * Converts between stored positions and sizes, Tk geometry text and rectangles on a screen. At
 * start, start_size and initial turn stored numbers into geometry text; once the window is shown,
 * outer builds the rectangle that on_screen and fit correct; at exit, stored_position and
 * stored_size parse the text back. Nothing is kept between calls, and the arithmetic is done in
 * long long and narrowed to int only after a range check or clamp.
 */
#include "common/window_geometry.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace ordinex {
namespace {

long long clamp_position(long long value) {
  return std::clamp(value, WindowGeometry::kMinPosition, WindowGeometry::kMaxPosition);
}

// Reads one integer at text[pos], then expects `next` (or the end when next is 0).
bool read_number(const std::string& text, size_t& pos, char next, long long& value) {
  // from_chars takes a leading minus but neither a plus nor a space, so in "+12+-69" the plus
  // signs must be consumed as separators, while the minus belongs to the number. A number too
  // large for long long fails here as well.
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end == first) return false;
  // pos moves past the number and its separator, so the callers can chain reads with && and stop
  // at the first mismatch.
  pos = static_cast<size_t>(end - text.data());
  if (next == 0) return pos == text.size();
  if (pos >= text.size() || text[pos] != next) return false;
  ++pos;
  return true;
}

}  // namespace

std::string WindowGeometry::initial(int width, int height, const std::vector<int>& stored,
                                    int bar_height) {
  long long x = 0, y = 0;
  if (stored.size() == 2) {
    x = stored[0];
    y = stored[1];
  }
  x = clamp_position(x);
  // The bar is subtracted before clamping, so the number written is itself within range. A stored
  // y of 0 with a bar of 69 gives "+-69", which stored_position turns back into 0.
  y = clamp_position(y - bar_height);
  return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
         std::to_string(y);
}

std::optional<std::vector<int>> WindowGeometry::stored_position(const std::string& wm_geometry,
                                                                int bar_height) {
  size_t pos = 0;
  long long width = 0, height = 0, x = 0, y = 0;
  // In "950x750-5+10" the height is followed by "-" instead of "+", so a position counted from the
  // right edge ends here with no result.
  if (!read_number(wm_geometry, pos, 'x', width) || !read_number(wm_geometry, pos, '+', height))
    return std::nullopt;
  if (!read_number(wm_geometry, pos, '+', x) || !read_number(wm_geometry, pos, 0, y))
    return std::nullopt;
  // Within X's range the sum below always fits an int.
  return std::vector<int>{static_cast<int>(clamp_position(x)),
                          static_cast<int>(clamp_position(y) + bar_height)};
}

WindowGeometry::Outer WindowGeometry::outer(long long geometry_x, long long geometry_y,
                                            long long root_x, long long root_y, long long width,
                                            long long height) {
  // With geometry 100, 50, root 104, 100 and an inner area of 800x600, side is 4 and above is 50,
  // so the outer size is 808x654. The max keeps a border from going negative when the root lies
  // before the geometry position.
  const long long side = std::max(0LL, root_x - geometry_x);
  const long long above = std::max(0LL, root_y - geometry_y);
  return Outer{geometry_x, geometry_y, side + width + side, above + height + side};
}

namespace {

// The start along one axis that keeps [start, start + length) within [0, limit).
long long fit_axis(long long start, long long length, long long limit) {
  // This also keeps the clamp below valid, since its upper bound is then above 0. A start of 1500
  // with length 800 and limit 1920 becomes 1120.
  if (length >= limit) return 0;
  return std::clamp(start, 0LL, limit - length);
}

}  // namespace

std::optional<std::pair<long long, long long>> WindowGeometry::on_screen(const Outer& window,
                                                                         long long screen_width,
                                                                         long long screen_height) {
  const long long x = fit_axis(window.x, window.width, screen_width);
  const long long y = fit_axis(window.y, window.height, screen_height);
  if (x == window.x && y == window.y) return std::nullopt;
  return std::pair{x, y};
}

std::pair<int, int> WindowGeometry::start_size(const std::vector<int>& stored, int default_width,
                                               int default_height, long long screen_width,
                                               long long screen_height) {
  const bool usable = stored.size() == 2 && stored[0] >= kMinWidth && stored[1] >= kMinHeight &&
                      stored[0] <= screen_width && stored[1] <= screen_height;
  if (usable) return {stored[0], stored[1]};
  const auto cap = [](int wanted, long long limit) {
    // The lower bound is applied last, so even a screen size of 0 gives 1.
    return static_cast<int>(std::max(1LL, std::min<long long>(wanted, limit)));
  };
  return {cap(default_width, screen_width), cap(default_height, screen_height)};
}

std::optional<std::vector<int>> WindowGeometry::stored_size(const std::string& wm_geometry) {
  size_t pos = 0;
  long long width = 0, height = 0;
  if (!read_number(wm_geometry, pos, 'x', width)) return std::nullopt;
  // Only the size matters here, so the height ends at either sign and "950x750-5+10" is accepted,
  // unlike in stored_position. Without a sign, substr runs to the end of the text.
  const size_t size_end = wm_geometry.find_first_of("+-", pos);
  const std::string height_text = wm_geometry.substr(pos, size_end - pos);
  size_t height_pos = 0;
  if (!read_number(height_text, height_pos, 0, height)) return std::nullopt;
  if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) return std::nullopt;
  return std::vector<int>{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<WindowGeometry::Fitted> WindowGeometry::fit(const Outer& window,
                                                          long long inner_width,
                                                          long long inner_height,
                                                          long long screen_width,
                                                          long long screen_height) {
  const long long excess_x = std::max(0LL, window.width - screen_width);
  const long long excess_y = std::max(0LL, window.height - screen_height);
  Fitted fitted{std::max(1LL, inner_width - excess_x), std::max(1LL, inner_height - excess_y),
                window.x, window.y};
  Outer shrunk = window;
  // Takes off what the inner size really lost, which is less than the excess once it stops at 1.
  // An outer 1928x1130 around an inner 1920x1080 on a 1920x1080 screen gives an inner 1912x1030
  // and an outer that fills the screen at 0, 0.
  shrunk.width -= inner_width - fitted.width;
  shrunk.height -= inner_height - fitted.height;
  fitted.x = fit_axis(window.x, shrunk.width, screen_width);
  fitted.y = fit_axis(window.y, shrunk.height, screen_height);
  if (fitted == Fitted{inner_width, inner_height, window.x, window.y}) return std::nullopt;
  return fitted;
}

}  // namespace ordinex
