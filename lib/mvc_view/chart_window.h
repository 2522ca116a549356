// The chart of the results in a window of its own ("chart", titled "Chart: {document}"):
// one horizontal bar per task in the task table's order, as long as its overall score on
// a scale of 0 to 100, split into one segment per criterion in the criterion's colour
// (legend above the bars), the task's name left of its bar (cut with "…" past two fifths
// of the width, whole in a tooltip) and its score right of it, rows at least 18 px high.
// Under the bars a small table gives each task's share of weight settings under which it is
// first and its best and worst place. All of it scrolls vertically in one canvas, so the
// window stays within the screen. Everything in the canvas is drawn as canvas items, the
// table too: a window per cell would make the chart slow to open. The driver reads the
// table's cells as drawn parts of the canvas ("chart-standings" holding "chart-task-{i}",
// "chart-first-{i}", "chart-best-{i}", "chart-worst-{i}" for the i-th bar from the top). The window
// follows every refresh while open, redraws when its size changes, saves the whole chart as a PNG
// file ("Save picture...") and closes by its Close button ("chart-close"), Escape or the window
// manager's close button.
//
// Segments: a criterion's segment is its exact share of the task's weighted sum
// (weight x wins / tasks, before any rounding), scaled so that the segments together end
// exactly at the overall score shown; each boundary is rounded to the nearest pixel from
// the running total, so no rounding error accumulates. The number inside a segment (when
// it fits) is the criterion's score as the table shows it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "mvc_model/weight_robustness.h"
#include "mvc_view/automation_names.h"
#include "mvc_view/latest_job.h"
#include "mvc_view/screen_layout.h"
#include "mvc_view/tooltip.h"
#include "tk_layer.h"

namespace ordinex {

class DlgboxWrapper;
class Model;

class ChartWindow {
 public:
  // Okabe-Ito colours (black left out: it carries no text), in criteria order; from the
  // eighth criterion on the colours repeat with a stipple pattern over them.
  static const std::vector<std::string>& palette();
  // WCAG contrast ratio of two "#rrggbb" colours (1 to 21).
  static double contrast(const std::string& a, const std::string& b);
  // Black or white, whichever contrasts more with the background colour.
  static std::string text_colour_on(const std::string& background);

  // The window names its widgets through names.
  // names: the test driver's widget names; dialogs: where a picture is saved, and its
  // failure told. Both must outlive the window.
  ChartWindow(AutomationNames& names, DlgboxWrapper& dialogs) : _names(names), _dialogs(dialogs) {}
  ~ChartWindow();
  ChartWindow(const ChartWindow&) = delete;
  ChartWindow& operator=(const ChartWindow&) = delete;

  // Opens the window (or raises it when open) and draws the model's tasks in order.
  void open(const Model& model, const std::vector<std::string>& order);
  // Draws again when open; nothing otherwise.
  void refresh(const Model& model, const std::vector<std::string>& order);
  // Destroys the window.
  void close();
  bool is_open() const;

  // Save picture...: asks for a path and writes the whole chart (legend, every task's bar,
  // the standings) as PNG, also the parts scrolled out of view; on failure shows the error
  // dialog and writes nothing.
  void save_picture();

 private:
  struct Bar {
    std::string name;
    int overall = 0;
    std::vector<double> parts;  // exact weighted sum per criterion
    std::vector<int> scores;    // per criterion, as the table shows them
  };

  void build();
  void bind_name_tooltip();
  void place_on_screen();
  void fit_window();
  void scroll_rows(int rows);
  void take(const Model& model, const std::vector<std::string>& order);
  void draw();
  void set_scroll_region();
  int draw_legend(int width);
  void draw_bar(size_t index, const Bar& bar, int y, const ScreenLayout::ChartRows& rows);
  int text_width(const std::string& text, bool bold = false);
  bool whole_picture(std::string& png, std::string& reason);
  void fill_standings(const WeightRobustness::Standings* standings);
  void draw_standings();
  std::array<int, 4> standings_columns();
  std::vector<AutomationNames::DrawnPart> standings_parts();
  int canvas_width() const;
  int standings_height() const;
  void count_standings(RobustnessInput input);

  AutomationNames& _names;
  DlgboxWrapper& _dialogs;
  tk::Widget _top;
  tk::Widget _canvas;
  tk::Widget _yscroll;
  std::unique_ptr<Tooltip> _tooltip;
  std::vector<std::string> _crit_names;
  std::vector<Bar> _bars;
  std::unordered_map<std::string, int> _widths;  // texts measured in the chart's fonts
  int _line_height = 0;
  int _title_line_height = 0;  // of the standings' headings
  int _row_height = 0;
  int _bars_bottom = 0;
  int _content_height = 0;  // the scroll region's height: all of the chart
  int _drawn_width = 0;     // the canvas width of the last drawing
  std::vector<std::array<std::string, 4>> _standing_texts;  // task, first, best, worst
  LatestJob _job;  // last member: stopped before anything it delivers to goes
};

}  // namespace ordinex
