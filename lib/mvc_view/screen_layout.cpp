#include "mvc_view/screen_layout.h"

#include <algorithm>

namespace ordinex {

int ScreenLayout::name_column_width(int longest_name, int floor, int room) {
  return std::max(floor, std::min(longest_name, room));
}

int ScreenLayout::table_height(int natural, int available, int least) {
  return std::max(least, std::min(natural, available));
}

std::string ScreenLayout::cut_to_width(const std::string& text, int room,
                                       const std::function<int(const std::string&)>& width_of) {
  if (width_of(text) <= room) return text;
  std::vector<size_t> ends;  // byte ends of whole characters
  for (size_t i = 1; i <= text.size(); ++i)
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ends.push_back(i);
  size_t low = 0, high = ends.size();  // ends[low - 1] fits (none when low is 0)
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (width_of(text.substr(0, ends[mid - 1]) + "\u2026") <= room)
      low = mid;
    else
      high = mid - 1;
  }
  return (low > 0 ? text.substr(0, ends[low - 1]) : std::string()) + "\u2026";
}

// Names take what they need up to two fifths of the width (a third of what is left for
// the bars is the least the bars keep); rows are high enough for the text, at least the
// minimum, so that names never overlap.
ScreenLayout::ChartRows ScreenLayout::chart_rows(int width, int count, int text_height,
                                                 int longest_name, int score_width, int pad) {
  ChartRows rows;
  const int gap = 6;
  rows.name_width = std::max(0, std::min(longest_name, width * 2 / 5));
  rows.bar_left = pad + rows.name_width + gap;
  rows.scale = std::max(0.0, (width - rows.bar_left - score_width - pad) / 100.0);
  rows.row_height = std::max(kChartMinRowHeight, text_height + 4);
  rows.bar_height = std::max(4, rows.row_height - 4);
  rows.content_height = std::max(0, count) * rows.row_height;
  return rows;
}

}  // namespace ordinex
