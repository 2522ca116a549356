// The compare screen's keyboard and its line of controls.
//
// Keyboard: the screen's list of pairs holds the focus while the screen is in view, and
// one pair is the current pair, marked in the list (gold result button, solid border).
// Left or 1: the left task is better; Right or 2: the right one; Space or 0: "Not sure"
// for the question asked. After every answer (keys, question panel or a press in the
// list) the pair that the ComparisonGuide asks next becomes current and is brought into
// view; after an undo or redo, the pair that step changed. Up/Down move the current pair.
// The question panel above the list shows the current pair. Escape
// returns as Done does, Enter presses the focused button. Control-Z undoes the last answer
// or fill of the criterion, Control-Shift-Z and Control-Y redo it. The keys are bound to
// bind tags of this screen's own, so nothing is bound application-wide.
//
// Controls (grid row FrameCompare::controls_row): the progress "{d} of {n} pairs decided",
// "{k} circular triads" with Kendall's zeta, a button that makes a pair of a circular
// triad current (the next triad at each press), "Fill implied pairs" with how many it
// filled, and Undo / Redo buttons. Every answer, mouse press included, goes through one
// ComparisonEditor, so every change is one undo step and marks the document modified;
// an answer's implied pairs are filled inside its own step.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mvc_model/comparison_editor.h"
#include "mvc_model/criterion_sitting.h"
#include "mvc_view/compare_question_panel.h"
#include "tk_layer.h"

namespace ordinex {

class FrameCompare;
class CompRow;

class CompareControls {
 public:
  // Builds the line of controls in the screen's subframe and binds the keys; done and
  // sort are the screen's header buttons (Enter presses them, the screen keys work there).
  CompareControls(FrameCompare& screen, const tk::Widget& done, const tk::Widget& sort);
  ~CompareControls();
  CompareControls(const CompareControls&) = delete;
  CompareControls& operator=(const CompareControls&) = delete;

  // After the screen showed a criterion: the first undecided pair becomes current, the
  // list takes the focus and the lines are brought up to date.
  void on_show();
  // After the screen laid out the rows in view: marks the current pair among them.
  void on_layout();
  // Lays the line of controls out for a screen this wide: left to right, wrapping.
  void flow(int screen_width);
  // A mouse press on the pair at display index: its next result in the cycle.
  void press(std::size_t index);

  // The key actions, public so that tests can run them directly.
  // Left (1) or right (0) better for the current pair; none: "Not sure".
  void answer_current(std::optional<int> result);
  // "Not sure" for the question asked: set aside, asked again after the rest.
  void not_sure();
  void move(int step);
  void undo();
  void redo();
  int fill();
  void show_triad();

  CompareQuestionPanel& panel() { return *_panel; }

 private:
  void build_line(const tk::Widget& parent);
  void bind_keys(const tk::Widget& done, const tk::Widget& sort);
  void add_tags(const tk::Widget& widget, bool pair_keys) const;
  tk::Widget make_button(const std::string& text, const std::string& name,
                         std::function<void()> action);
  std::string on_key(const std::string& what);
  // Index in display order of pair r, or -1.
  int index_of(int r) const;
  int index_of_compid(const std::string& compid) const;
  // The first undecided pair at or after display index start (wrapping), or -1.
  int next_undecided(std::size_t start) const;
  void make_current(int r);
  // Brings the rows' results up to the model's (after an answer, undo, redo or fill): only
  // the pairs that the editor's last step stored, when nothing else changed since the rows
  // were last brought up to date; else every pair.
  void reload_results();
  void reload_all_results();
  void after_change();
  void after_step(const std::string& changed);
  void update_lines();
  // Stores an answer on a row through the guide: its fill, the conflict line.
  void answer_row(CompRow& row, std::optional<int> result);
  // The guide's next question becomes current (or, with none, the current pair stays).
  void follow_guide();
  void update_panel();
  void update_question_line();
  void clear_step_lines();
  std::string names_of(const std::vector<std::string>& taskids, const char* joint) const;

  FrameCompare& _screen;
  ComparisonEditor _editor;
  CriterionSitting _guided;
  SittingStatus _status;
  std::unique_ptr<CompareQuestionPanel> _panel;
  tk::Widget _line, _progress, _triads, _zeta, _show_triad, _fill, _fill_result, _undo, _redo;
  tk::Widget _holder;
  std::array<tk::Widget, 7> _flow_rows;  // at most one control per line
  std::vector<std::vector<const tk::Widget*>> _flowed;
  std::string _screen_tag, _pair_tag, _button_tag, _command;
  std::string _plain_background;
  int _current = -1;
  uint64_t _results_version = 0;  // of the comparisons, when the rows last followed them
  int64_t _triad_count = 0;
  std::size_t _triad_from = 0;
};

}  // namespace ordinex
