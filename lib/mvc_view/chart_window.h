// The chart of the results in a window of its own ("chart", titled "Chart: {document}"):
// one horizontal bar per task in the task table's order, as long as its overall score on
// a scale of 0 to 100, split into one segment per criterion in the criterion's colour
// (legend above the bars), the task's name left of its bar and its score right of it.
// Under the bars a small table gives each task's share of weight settings under which it is
// first and its best and worst place. The window follows every refresh while open, redraws
// when its size changes, saves the canvas as a PNG file ("Save picture...") and closes by
// its Close button ("chart-close"), Escape or the window manager's close button.
//
// Segments: a criterion's segment is its exact share of the task's weighted sum
// (weight x wins / tasks, before any rounding), scaled so that the segments together end
// exactly at the overall score shown; each boundary is rounded to the nearest pixel from
// the running total, so no rounding error accumulates. The number inside a segment (when
// it fits) is the criterion's score as the table shows it.
#pragma once

#include <string>
#include <vector>

#include "mvc_model/weight_robustness.h"
#include "mvc_view/automation_names.h"
#include "mvc_view/latest_job.h"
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

  // Save picture...: asks for a path and writes the canvas as PNG; on failure shows the
  // error dialog and writes nothing.
  void save_picture();

 private:
  struct Bar {
    std::string name;
    int overall = 0;
    std::vector<double> parts;  // exact weighted sum per criterion
    std::vector<int> scores;    // per criterion, as the table shows them
  };

  void build();
  void place_beside_main_window();
  void take(const Model& model, const std::vector<std::string>& order);
  void draw();
  int draw_legend(int width);
  void draw_bar(size_t index, const Bar& bar, int y, int bar_height, int left, double scale);
  void fill_standings(const WeightRobustness::Standings* standings);
  void count_standings(RobustnessInput input);

  AutomationNames& _names;
  DlgboxWrapper& _dialogs;
  tk::Widget _top;
  tk::Widget _canvas;
  tk::Widget _table;
  std::vector<std::string> _crit_names;
  std::vector<Bar> _bars;
  LatestJob _job;  // last member: stopped before anything it delivers to goes
};

}  // namespace ordinex
