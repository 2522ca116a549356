// What a screen needs from the main window that shows it: the fonts, the warning line of
// the main screen, the way back to the main screen and on to the compare screen, the
// refresh of the results after an edit, Tk's pending idle work, the automation names and
// the dialog boxes.
// The main window (View) implements it; a screen keeps a reference for its whole life.
#pragma once

#include <string>
#include <vector>

#include "mvc_view/automation_names.h"

namespace ordinex {

class DlgboxWrapper;

class ScreenHost {
 public:
  // Tk font descriptions read by every screen.
  static constexpr const char* font = "Arial 11";
  static constexpr const char* title_font = "Arial 11 bold";

  virtual ~ScreenHost() = default;

  // Lets Tk carry out its pending idle work (layout, drawing) now.
  virtual void update_screen() = 0;
  // The main screen's warning line.
  virtual void show_warning(const std::string& msg) = 0;
  virtual void clear_warning() = 0;
  // Leaves the screen shown for the main screen.
  virtual void show_main_frame() = 0;
  // Hides the main screen and shows the pairs of the criterion critid.
  virtual void show_compare_frame(const std::string& critid) = 0;
  // Hides the main screen and shows "Find the best".
  virtual void show_best_frame() = 0;
  // Shows the pairs of each criterion in turn, from the first: Done on one goes on to the
  // next, and after the last back to the main screen.
  virtual void rank_all(const std::vector<std::string>& critids) = 0;
  // Brings the main screen's results up to date after an edit elsewhere.
  virtual void update_results() = 0;
  virtual AutomationNames& names() = 0;
  // The dialog boxes, which take the test driver's queued answers in verification mode.
  virtual DlgboxWrapper& dialogs() = 0;
};

}  // namespace ordinex
