// The compare screen's question panel, above the list so that it stays in view while the
// list scrolls: "Which is better for {criterion}?", two large buttons with the names of
// the pair the keys answer (left and right as in its list row), "Not sure", the line that
// counts the questions to go, and a line that names the chain of answers an answer went
// against (or the circular triad shown). Holds no state of its own beyond its widgets;
// CompareControls fills it.
#pragma once

#include <functional>
#include <string>

#include "mvc_view/automation_names.h"
#include "tk_layer.h"

namespace ordinex {

class CompareQuestionPanel {
 public:
  struct Actions {
    std::function<void()> left, right, not_sure;
  };

  // Builds the panel in parent, gridded at the given row, spanning its columns.
  CompareQuestionPanel(const tk::Widget& parent, int row, Actions actions, AutomationNames& names);
  CompareQuestionPanel(const CompareQuestionPanel&) = delete;
  CompareQuestionPanel& operator=(const CompareQuestionPanel&) = delete;

  // What the question line asks: a pair not yet decided, a check of a pair that only
  // inference decided, or an answer the person gave, asked again.
  enum class Ask { pair, check, reask };
  void set_question(const std::string& text);
  // "Which is better for {criterion}?", "Check: which is better for {criterion}?", "You
  // said {A} is better than {B} for {criterion}. Which is better?".
  static std::string question_text(const std::string& criterion_name, Ask ask,
                                   const std::string& said_better = {},
                                   const std::string& said_worse = {});
  // "Your answer {A} over {B} goes against {B} > ... > {A}".
  static std::string conflict_text(const std::string& better, const std::string& worse,
                                   const std::string& chain);
  // The two names of the pair; the buttons and "Not sure" work only while a question is
  // open.
  void set_pair(const std::string& leftname, const std::string& rightname, bool question_open);
  void set_count(const std::string& text);
  void set_conflict(const std::string& text);

  // "At most {m} questions to go"; with every pair decided "Every pair is decided, and the
  // answers agree" or "Every pair is decided; {k} circular triads remain"; else "{k} pairs
  // left undecided".
  static std::string count_text(bool question_open, long long bound, long long undecided,
                                long long triads);

  const tk::Widget& frame() const { return _frame; }
  const tk::Widget& left() const { return _left; }
  const tk::Widget& right() const { return _right; }
  const tk::Widget& not_sure() const { return _not_sure; }

 private:
  tk::Widget _frame, _question, _left, _right, _not_sure, _count, _conflict;
};

}  // namespace ordinex
