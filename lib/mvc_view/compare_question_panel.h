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

  void set_question(const std::string& criterion_name);
  // The two names of the pair; the buttons and "Not sure" work only while a question is
  // open.
  void set_pair(const std::string& leftname, const std::string& rightname, bool question_open);
  void set_count(const std::string& text);
  void set_conflict(const std::string& text);

  // "At most {m} questions to go", "Every pair is decided", "{k} pairs left undecided".
  static std::string count_text(bool question_open, long long bound, long long undecided);

  const tk::Widget& frame() const { return _frame; }
  const tk::Widget& left() const { return _left; }
  const tk::Widget& right() const { return _right; }
  const tk::Widget& not_sure() const { return _not_sure; }

 private:
  tk::Widget _frame, _question, _left, _right, _not_sure, _count, _conflict;
};

}  // namespace ordinex
