/*
 * Builds the framed panel that asks which of two things is better, then changes only its texts and
 * button states. The constructor creates the widgets, lays them out in four grid rows and hands
 * each button its callback. Answers leave through those callbacks: a press changes nothing in the
 * panel, and the next question appears when the owner calls the setters. question_text,
 * conflict_text and count_text are static and touch no widget; they only word the strings that
 * set_question, set_conflict and set_count can show. set_pair has to run before the panel is of
 * use, since the name buttons start without text.
 */
#include "mvc_view/compare_question_panel.h"

#include <utility>

#include "mvc_view/screen_host.h"

namespace ordinex {

namespace {

// For the two name buttons only; "Not sure" takes ScreenHost::font.
constexpr const char* answer_font = "Arial 14 bold";

tk::Widget make_button(AutomationNames& names, const tk::Widget& parent, const std::string& name,
                       const std::string& text, const char* font, std::function<void()> action) {
  auto button = tk::Widget::create("button", parent, {"-text", text, "-font", font}, "b");
  button.set_command(std::move(action));
  names.set_name(button, name);
  return button;
}

tk::Widget make_label(AutomationNames& names, const tk::Widget& parent, const std::string& name) {
  auto label = tk::Widget::create(
      "label", parent, {"-text", "", "-font", ScreenHost::font, "-anchor", "w", "-justify", "left"},
      "l");
  names.set_name(label, name);
  return label;
}

}  // namespace

// Each callback is moved into its button and the panel keeps no copy, so whatever the callbacks
// capture must live as long as the buttons can be pressed.
CompareQuestionPanel::CompareQuestionPanel(const tk::Widget& parent, int row, Actions actions,
                                           AutomationNames& names) {
  _frame = tk::Widget::create("frame", parent, {"-borderwidth", "2", "-relief", "groove"}, "ask");
  _frame.grid({"-row", std::to_string(row), "-column", "0", "-columnspan", "4", "-sticky", "new",
               "-padx", "2", "-pady", "4"});
  names.set_name(_frame, "compare-ask");
  // Lowest among its siblings, so that Tab reaches the panel first: it is seen first.
  tk::Interp::get().call({"lower", _frame.path()});
  _question = make_label(names, _frame, "compare-ask-question");
  _question.configure({"-font", ScreenHost::title_font});
  _question.grid({"-row", "0", "-column", "0", "-columnspan", "3", "-sticky", "w", "-padx", "4"});
  // Left, right, "Not sure": Tab visits the buttons in this order of creation, because Tk follows
  // the stacking order and a new widget goes on top of its siblings.
  _left = make_button(names, _frame, "compare-ask-left", "", answer_font, std::move(actions.left));
  _right =
      make_button(names, _frame, "compare-ask-right", "", answer_font, std::move(actions.right));
  _not_sure = make_button(names, _frame, "compare-ask-skip", "Not sure", ScreenHost::font,
                          std::move(actions.not_sure));
  for (const auto& button : {_left, _right})
    button.configure({"-padx", "16", "-pady", "8", "-wraplength", "300"});
  // Both buttons fill their cells in the same row, so when one name wraps to a second line the
  // other button grows to the same height.
  _left.grid({"-row", "1", "-column", "0", "-sticky", "nsew", "-padx", "4", "-pady", "4"});
  _right.grid({"-row", "1", "-column", "1", "-sticky", "nsew", "-padx", "4", "-pady", "4"});
  _not_sure.grid({"-row", "1", "-column", "2", "-sticky", "ew", "-padx", "4"});
  _count = make_label(names, _frame, "compare-ask-count");
  _count.grid({"-row", "2", "-column", "0", "-columnspan", "3", "-sticky", "w", "-padx", "4"});
  _conflict = make_label(names, _frame, "compare-ask-conflict");
  // A long chain wraps at 700 pixels instead of widening the panel.
  _conflict.configure({"-wraplength", "700"});
  _conflict.grid({"-row", "3", "-column", "0", "-columnspan", "3", "-sticky", "w", "-padx", "4"});
  auto& interp = tk::Interp::get();
  // The shared uniform group keeps the two answer columns equally wide whatever the names: if one
  // needs 80 pixels and the other 200, both get at least 200. Column 2 has no weight and so takes
  // none of the spare width.
  for (const char* column : {"0", "1"})
    interp.call(
        {"grid", "columnconfigure", _frame.path(), column, "-weight", "1", "-uniform", "answer"});
}

void CompareQuestionPanel::set_question(const std::string& text) {
  _question.configure({"-text", text});
}

// said_better and said_worse are read for Ask::reask alone; there the caller must pass both, or
// the sentence has gaps where the names belong.
std::string CompareQuestionPanel::question_text(const std::string& criterion_name, Ask ask,
                                                const std::string& said_better,
                                                const std::string& said_worse) {
  switch (ask) {
    case Ask::check:
      return "Check: which is better for " + criterion_name + "?";
    case Ask::reask:
      return "You said " + said_better + " is better than " + said_worse + " for " +
             criterion_name + ". Which is better?";
    case Ask::pair:
      break;
  }
  return "Which is better for " + criterion_name + "?";
}

std::string CompareQuestionPanel::conflict_text(const std::string& better, const std::string& worse,
                                                const std::string& chain) {
  return "Your answer " + better + " over " + worse + " goes against " + chain;
}

// Sets names and state together, so the buttons can't offer a new pair in the state of the old
// one. The names are written even when no question is open.
void CompareQuestionPanel::set_pair(const std::string& leftname, const std::string& rightname,
                                    bool question_open) {
  const char* state = question_open ? "normal" : "disabled";
  _left.configure({"-text", leftname, "-state", state});
  _right.configure({"-text", rightname, "-state", state});
  _not_sure.configure({"-state", state});
}

void CompareQuestionPanel::set_count(const std::string& text) { _count.configure({"-text", text}); }

// The text stays until the next call, so the caller has to pass an empty one once the conflict no
// longer applies.
void CompareQuestionPanel::set_conflict(const std::string& text) {
  _conflict.configure({"-text", text});
}

// An open question comes first and is the only case that reads bound. Triads are mentioned only
// when no pair is undecided: with no open question, 3 undecided and 2 triads give "3 pairs left
// undecided", while 0 and 2 give "Every pair is decided; 2 circular triads remain".
std::string CompareQuestionPanel::count_text(bool question_open, long long bound,
                                             long long undecided, long long triads) {
  if (question_open)
    return "At most " + std::to_string(bound) + (bound == 1 ? " question" : " questions") +
           " to go";
  // Has to come before the next test, which would otherwise report "0 circular triads remain".
  if (undecided == 0 && triads == 0) return "Every pair is decided, and the answers agree";
  if (undecided == 0)
    return "Every pair is decided; " + std::to_string(triads) +
           (triads == 1 ? " circular triad remains" : " circular triads remain");
  return std::to_string(undecided) + (undecided == 1 ? " pair" : " pairs") + " left undecided";
}

}  // namespace ordinex
