// The "Find the best" screen and the main screen's button and line, driven through the
// automation agent as a test driver would: the button disabled with its reason, the
// screen asking until the best is settled (keys and buttons), undo and redo restoring
// the status, the screen opening on a settled best, "Rank all" going through every
// criterion in turn, and the main screen's line.
#include <gtest/gtest.h>

#include <regex>

#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/best_line.h"
#include "mvc_view/find_best_button.h"
#include "mvc_view/frame_best.h"
#include "mvc_view/frame_main.h"
#include "support/screen_fixture.h"
#include "view.h"

namespace ordinex::testing {
namespace {

// Fixture for tests that touch two screens: best() builds widget paths on the "Find the best"
// screen, results() paths in the results part of the main screen.
class BestTest : public ScreenFixture {
 protected:
  std::vector<std::string> best(const std::string& name) { return {"best", name}; }
  std::vector<std::string> results(const std::string& name) { return {"main", "results", name}; }
  // True only when the agent answers "ack". The update afterwards lets Tk handle pending events,
  // so texts and states read next already reflect the key.
  bool key(const std::string& keysym, const Json& modifiers = Json::array()) {
    auto answer = agent().key(Json{{"cmd", "key"}, {"keysym", keysym}, {"modifiers", modifiers}});
    const bool taken = answer && answer->value("value", "") == "ack";
    interp->update();
    return taken;
  }
  bool main_shown() {
    return interp->call({"winfo", "ismapped", view().main_frame()->frame().path()}) == "1";
  }
  // Answers the question shown as the hidden order says (lower place better), by key.
  void answer_by_key(const std::map<std::string, std::map<std::string, int>>& place) {
    // Kept in a named string because the smatch below holds iterators into it; a temporary would
    // leave match[1] dangling.
    const std::string question = value(best("best-ask-question"));
    // The lambda lets match be const. A full match gives two entries, the whole text and the
    // criterion's name; a question in other words gives none.
    const std::smatch match = [&] {
      std::smatch m;
      std::regex_match(question, m, std::regex("Which is better for (.*)\\?"));
      return m;
    }();
    // A failed ASSERT leaves only this helper, not the calling test, so a caller that loops needs
    // its own bound.
    ASSERT_EQ(match.size(), 2U) << question;
    const auto& crit = place.at(match[1].str());
    const std::string left = value(best("best-ask-left"));
    const std::string right = value(best("best-ask-right"));
    // With the order for price below, B (2) on the left against C (1) on the right makes 2 < 1
    // false, so "Right" is pressed and C wins.
    ASSERT_TRUE(key(crit.at(left) < crit.at(right) ? "Left" : "Right"));
  }
};

// Place 0 is the best. Price ranks A, C, B, D and comfort B, A, D, C. With weights 3 and 1,
// weighted wins are A 3x3 + 2x1 = 11, B 1x3 + 3x1 = 6, C 2x3 = 6 and D 1, so A must come out best.
const std::map<std::string, std::map<std::string, int>> hidden{
    {"price", {{"A", 0}, {"B", 2}, {"C", 1}, {"D", 3}}},
    {"comfort", {{"A", 1}, {"B", 0}, {"C", 3}, {"D", 2}}}};

TEST_F(BestTest, ButtonIsDisabledWithItsReasonUntilThereAreTwoTasksAndACriterion) {
  start_with({{"A"}, {{"price", 1}}, {}});
  EXPECT_EQ(state(results("results-find-best")), "disabled");
  EXPECT_EQ(value(results("results-find-best")), "Find the best...");
  const std::string button = path_of(results("results-find-best"));
  interp->call({"event", "generate", button, "<Enter>"});
  interp->update();
  std::string tip;
  // The tip's text sits two levels down, in a label inside a child window of the button. If no tip
  // appears the string stays empty and the check below fails.
  for (const auto& child : interp->call_list({"winfo", "children", button}))
    for (const auto& label : interp->call_list({"winfo", "children", child}))
      tip = interp->call({label, "cget", "-text"});
  EXPECT_EQ(tip, "Finding the best needs at least two tasks");
  // The model is changed directly here, not through the screen, so the results are refreshed by
  // hand before the button is read.
  model().tasks.add("B");
  view().update_results();
  EXPECT_EQ(state(results("results-find-best")), "normal");
  model().crits.remove(model().crits.ids().front());
  view().update_results();
  EXPECT_EQ(state(results("results-find-best")), "disabled");
  EXPECT_EQ(FindBestButton::disabled_reason(model()),
            "Finding the best needs at least one criterion");
}

TEST_F(BestTest, AsksUntilSettledAndUndoRedoRestoreTheStatus) {
  start_with({{"A", "B", "C", "D"}, {{"price", 3}, {"comfort", 1}}, {}});
  EXPECT_EQ(value(results("results-best")), "4 options can still be best");
  click(results("results-find-best"));
  ASSERT_FALSE(main_shown());
  EXPECT_EQ(value(best("best-ask-status")), "4 options can still be best");
  EXPECT_EQ(value(best("best-ask-skip")), "Not sure");
  EXPECT_EQ(state(best("best-undo")), "disabled");
  // Matches only when A is the settled best; the captured number is compared with the main
  // screen's line at the end.
  const std::regex settled("A is best whatever the remaining ([0-9]+) answers");
  // Holds the status before any answer and after each one, so the entry before the last is what a
  // single undo must bring back.
  std::vector<std::string> statuses{value(best("best-ask-status"))};
  int answers = 0;
  // Four tasks give 6 pairs per criterion, 12 for both. The bound ends the loop if the best is
  // never settled, and the ASSERT after it tells the two endings apart.
  while (!std::regex_match(value(best("best-ask-status")), settled) && answers < 12) {
    answer_by_key(hidden);
    statuses.push_back(value(best("best-ask-status")));
    ++answers;
  }
  ASSERT_TRUE(std::regex_match(value(best("best-ask-status")), settled));
  EXPECT_LT(answers, 12);  // fewer than every pair of both criteria
  EXPECT_EQ(state(best("best-ask-left")), "disabled");
  EXPECT_EQ(state(best("best-ask-right")), "disabled");
  EXPECT_EQ(state(best("best-ask-skip")), "disabled");
  // Control-Z goes back one answer with its fill: the status before it, questions open.
  ASSERT_TRUE(key("z", Json::array({"Control"})));
  EXPECT_EQ(value(best("best-ask-status")), statuses[statuses.size() - 2]);
  EXPECT_EQ(state(best("best-ask-left")), "normal");
  ASSERT_TRUE(key("y", Json::array({"Control"})));
  EXPECT_EQ(value(best("best-ask-status")), statuses.back());
  // Undo and redo by button cancel out, so the status must end where the keys left it.
  click(best("best-undo"));
  click(best("best-redo"));
  EXPECT_EQ(value(best("best-ask-status")), statuses.back());
  // Escape is Done: the main screen says the same, in its own words.
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(main_shown());
  std::smatch match;
  // A named copy, since match keeps iterators into the string it was matched against.
  const std::string status = statuses.back();
  ASSERT_TRUE(std::regex_match(status, match, settled));
  EXPECT_EQ(value(results("results-best")),
            "A is best whatever the " + match[1].str() + " undecided pairs");
}

TEST_F(BestTest, OpensOnTheSettledStatusWhenEveryPairIsDecided) {
  // Result 1 means the left task of the pair wins, 0 the right one: B over A, C over A, B over C.
  // B has two wins and nothing is left to ask.
  start_with(
      {{"A", "B", "C"}, {{"price", 1}}, {{0, "t1-t2", 0}, {0, "t1-t3", 0}, {0, "t2-t3", 1}}});
  EXPECT_EQ(value(results("results-best")), "");  // every pair decided: no line
  click(results("results-find-best"));
  EXPECT_EQ(value(best("best-ask-status")), "B is best whatever the remaining 0 answers");
  EXPECT_EQ(state(best("best-ask-left")), "disabled");
  EXPECT_EQ(state(best("best-rank-all")), "disabled");
  click(best("best-done"));
  EXPECT_TRUE(main_shown());
}

TEST_F(BestTest, ChangesElsewhereAreTakenIntoAccountWhenShownAgain) {
  // A beats both others, so B-C is the only open pair; its winner reaches one win against A's two.
  start_with({{"A", "B", "C"}, {{"price", 1}}, {{0, "t1-t2", 1}, {0, "t1-t3", 1}}});
  click(results("results-find-best"));
  EXPECT_EQ(value(best("best-ask-status")), "A is best whatever the remaining 1 answer");
  click(best("best-done"));
  // D is undecided against everyone, which reopens the question: D could win three times, and B or
  // C could reach two wins and draw level with A if A loses to D.
  model().tasks.add("D");
  view().update_results();
  EXPECT_EQ(value(results("results-best")), "4 options can still be best");
  click(results("results-find-best"));
  EXPECT_EQ(value(best("best-ask-status")), "4 options can still be best");
  EXPECT_EQ(state(best("best-ask-left")), "normal");
}

TEST_F(BestTest, NotSureAsksAnotherPairFirst) {
  start_with({{"A", "B", "C", "D"}, {{"price", 1}}, {}});
  click(results("results-find-best"));
  const std::string left = value(best("best-ask-left"));
  const std::string right = value(best("best-ask-right"));
  ASSERT_TRUE(key("space"));
  const bool same_pair =
      value(best("best-ask-left")) == left && value(best("best-ask-right")) == right;
  EXPECT_FALSE(same_pair);
  // Setting a pair aside decides nothing, so no option drops out.
  EXPECT_EQ(value(best("best-ask-status")), "4 options can still be best");
}

TEST_F(BestTest, RankAllComparesEachCriterionInTurn) {
  start_with({{"A", "B", "C"}, {{"price", 1}, {"comfort", 1}}, {}});
  click(results("results-find-best"));
  click(best("best-rank-all"));
  // "Rank all" leads to the compare screen, so the question is read there and not on the best
  // screen.
  const std::vector<std::string> question{"compare", "compare-ask", "compare-ask-question"};
  EXPECT_EQ(value(question), "Which is better for price?");
  // Done is pressed without answering: it moves on to the next criterion even with pairs
  // undecided, and after the last one returns to the main screen.
  click({"compare", "compare-done"});
  EXPECT_EQ(value(question), "Which is better for comfort?");
  click({"compare", "compare-done"});
  EXPECT_TRUE(main_shown());
}

// These texts come from static functions, so no fixture or screen is needed. The second argument
// is appended unchanged, as the bare "x" shows.
TEST(BestTexts, OneTwoOrMoreTasks) {
  EXPECT_EQ(BestLine::open_text(1), "1 option can still be best");
  EXPECT_EQ(BestLine::open_text(3), "3 options can still be best");
  EXPECT_EQ(BestLine::settled_text({"A"}, "whatever the remaining 2 answers"),
            "A is best whatever the remaining 2 answers");
  EXPECT_EQ(BestLine::settled_text({"A", "B"}, "whatever the 4 undecided pairs"),
            "A and B share first place whatever the 4 undecided pairs");
  EXPECT_EQ(BestLine::settled_text({"A", "B", "C"}, "x"), "A, B and C share first place x");
}

}  // namespace
}  // namespace ordinex::testing
