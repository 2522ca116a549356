// The arithmetic of the screens' layout, free of Tk so that it can be checked as tables:
// how wide a name column may grow, how high the task table stands above the lines under
// it, and where the chart's rows go.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ordinex {

struct ScreenLayout {
  ScreenLayout() = delete;

  // Width of a column of names: as wide as the longest name where room allows it, never
  // wider than that name, never narrower than floor (all in pixels). room is what the
  // window leaves the column once the other columns are placed.
  static int name_column_width(int longest_name, int floor, int room);

  // Height of a table whose rows all take `natural` pixels, in `available` pixels: its
  // content when that fits (the lines under it then follow its last row), else all that
  // is available, but never below least.
  static int table_height(int natural, int available, int least);

  // text as it fits room pixels: whole when it fits, else its longest start of whole
  // UTF-8 characters followed by "…" that fits (only "…" when none does). width_of gives
  // a text's width in pixels.
  static std::string cut_to_width(const std::string& text, int room,
                                  const std::function<int(const std::string&)>& width_of);

  // The chart's layout: names at the left, bars to their right, one row per task.
  struct ChartRows {
    int name_width = 0;      // room for the names, "…" past it
    int bar_left = 0;        // x where every bar starts
    double scale = 0;        // pixels per point of score (0 to 100)
    int row_height = 0;      // pixels per task, at least min_row_height
    int bar_height = 0;      // the bar's thickness within its row
    int content_height = 0;  // from the first row's top to the last row's bottom
  };
  static constexpr int kChartMinRowHeight = 18;
  // width: the canvas's width; text_height: the font's line height; longest_name: the
  // widest name in pixels; score_width: room right of a full bar for its score; pad: the
  // margins left and right.
  static ChartRows chart_rows(int width, int count, int text_height, int longest_name,
                              int score_width, int pad);
};

}  // namespace ordinex
