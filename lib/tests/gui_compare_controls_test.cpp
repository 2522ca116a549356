// The compare screen's keyboard, driven through the agent's key command: the current pair
// is marked and follows the keys, mouse presses are undone and redone by the keys, Escape
// and Enter on Done return to the main screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/frame_main.h"
#include "support/screen_fixture.h"
#include "view.h"

namespace ordinex::testing {
namespace {

class CompareKeysTest : public ScreenFixture {
 protected:
  std::vector<std::string> ask(const std::string& name) { return {"compare", "compare-ask", name}; }
  std::vector<std::string> result_button(int r) {
    return {"compare", "scroll-frame", "compare-" + std::to_string(r)};
  }
  void open_compare() { click({"main", "results", "tasktable", "task-crit-0"}); }
  bool key(const std::string& keysym, const Json& modifiers = Json::array()) {
    auto answer = agent().key(Json{{"cmd", "key"}, {"keysym", keysym}, {"modifiers", modifiers}});
    bool taken = answer && answer->value("value", "") == "ack";
    interp->update();
    return taken;
  }
  // The marked pairs among r = 0..2: those whose button is drawn as the current one.
  std::vector<int> marked() {
    std::vector<int> out;
    for (int r = 0; r < 3; ++r)
      if (option(result_button(r), "-relief") == "solid") out.push_back(r);
    return out;
  }
  Json stored(const std::string& compid) { return model().comps.comps_for_crit("c1").at(compid); }
  bool main_shown() {
    return interp->call({"winfo", "ismapped", view().main_frame()->frame().path()}) == "1";
  }
};

// Pairs on screen, top to bottom: B-C (r 2), A-C (r 1), A-B (r 0).
const TestDoc three_tasks{{"A", "B", "C"}, {{"cost", 1}}, {}};

TEST_F(CompareKeysTest, CurrentPairIsTheGuidesQuestionAndFollowsTheKeys) {
  start_with(three_tasks);
  open_compare();
  // The guide places B against A first.
  EXPECT_EQ(marked(), std::vector<int>{0});
  EXPECT_EQ(option(result_button(0), "-background"), "gold");
  EXPECT_EQ(value(ask("compare-ask-question")), "Which is better for cost?");
  EXPECT_EQ(value(ask("compare-ask-left")), "A");
  EXPECT_EQ(value(ask("compare-ask-right")), "B");
  EXPECT_EQ(value(ask("compare-ask-count")), "At most 3 questions to go");
  ASSERT_TRUE(key("Down"));  // A-B is the last row: stays
  EXPECT_EQ(marked(), std::vector<int>{0});
  ASSERT_TRUE(key("Up"));
  EXPECT_EQ(marked(), std::vector<int>{1});
  EXPECT_EQ(value(ask("compare-ask-right")), "C");  // the panel shows what the keys answer
  ASSERT_TRUE(key("Left"));                         // A over C; the guide asks A-B again
  EXPECT_EQ(stored("t1-t3"), 1);
  EXPECT_EQ(value(result_button(1)), "<--");
  EXPECT_EQ(marked(), std::vector<int>{0});
  ASSERT_TRUE(key("space"));  // Not sure: A-B is set aside, B-C comes first
  EXPECT_TRUE(stored("t1-t2").is_null());
  EXPECT_EQ(marked(), std::vector<int>{2});
  ASSERT_TRUE(key("2"));  // C over B, which fills A over B
  EXPECT_EQ(stored("t2-t3"), 0);
  EXPECT_EQ(stored("t1-t2"), 1);
  EXPECT_EQ(value({"compare", "compare-controls", "compare-progress"}), "3 of 3 pairs decided");
  EXPECT_EQ(value(ask("compare-ask-count")), "Every pair is decided, and the answers agree");
  for (const char* name : {"compare-ask-left", "compare-ask-right", "compare-ask-skip"})
    EXPECT_EQ(state(ask(name)), "disabled") << name;
  ASSERT_TRUE(key("Up"));
  ASSERT_TRUE(key("Up"));  // stops at the top
  EXPECT_EQ(marked(), std::vector<int>{2});
}

TEST_F(CompareKeysTest, PanelButtonsAnswerAndNotSureLeavesAPairUndecided) {
  start_with(TestDoc{{"A", "B"}, {{"cost", 1}}, {}});
  open_compare();
  click(ask("compare-ask-skip"));
  // The only pair: asked once more at once.
  EXPECT_EQ(value(ask("compare-ask-count")), "At most 1 question to go");
  click(ask("compare-ask-skip"));
  EXPECT_EQ(value(ask("compare-ask-count")), "1 pair left undecided");
  EXPECT_EQ(state(ask("compare-ask-left")), "disabled");
  EXPECT_TRUE(stored("t1-t2").is_null());
  ASSERT_TRUE(key("Left"));  // the keys still answer the current pair
  EXPECT_EQ(stored("t1-t2"), 1);
  EXPECT_EQ(value(ask("compare-ask-count")), "Every pair is decided, and the answers agree");
}

TEST_F(CompareKeysTest, ConfirmedSlipLeavesACircularTriadNamedOnBothScreens) {
  start_with(three_tasks);
  open_compare();
  click(ask("compare-ask-left"));  // A over B
  click(ask("compare-ask-left"));  // B over C, fills A over C
  click(result_button(1));         // from the list: C over A
  // Each answer of the cycle is asked again once, then, the cycle remaining, each a last
  // time in the same order; the person keeps every one.
  std::vector<std::string> questions;
  for (int i = 0; i < 6; ++i) {
    questions.push_back(value(ask("compare-ask-question")));
    const bool left = questions.back().rfind("You said " + value(ask("compare-ask-left")), 0) == 0;
    click(ask(left ? "compare-ask-left" : "compare-ask-right"));
  }
  EXPECT_EQ(questions,
            (std::vector<std::string>{"You said B is better than C for cost. Which is better?",
                                      "You said C is better than A for cost. Which is better?",
                                      "You said A is better than B for cost. Which is better?",
                                      "You said B is better than C for cost. Which is better?",
                                      "You said C is better than A for cost. Which is better?",
                                      "You said A is better than B for cost. Which is better?"}));
  EXPECT_EQ(value(ask("compare-ask-count")), "Every pair is decided; 1 circular triad remains");
  EXPECT_EQ(state({"compare", "compare-controls", "compare-show-triad"}), "normal");
  click({"compare", "compare-done"});
  EXPECT_EQ(value({"main", "results", "results-triads"}), "cost: 1 circular triad");
  open_compare();
  ASSERT_TRUE(key("z", {"Control"}));  // the list answer taken back: the answers agree
  click({"compare", "compare-done"});
  EXPECT_EQ(value({"main", "results", "results-triads"}), "");
}

TEST_F(CompareKeysTest, ContradictionIsNamedAndTheFillLineClearedByTheNextStep) {
  start_with(three_tasks);
  open_compare();
  click(ask("compare-ask-left"));  // A over B
  ASSERT_EQ(value(ask("compare-ask-right")), "C");
  click(ask("compare-ask-left"));  // B over C, fills A over C
  EXPECT_EQ(stored("t1-t3"), 1);
  click({"compare", "compare-controls", "compare-fill"});
  EXPECT_EQ(value({"compare", "compare-controls", "compare-fill-result"}),
            "0 implied pairs filled");
  // From the list: C over A (A-C is row 1: "<--" to "-->").
  click(result_button(1));
  EXPECT_EQ(stored("t1-t3"), 0);
  EXPECT_EQ(value({"compare", "compare-controls", "compare-fill-result"}), "");
  // The line names the answer it is about; the guide asks the likeliest slip again.
  EXPECT_EQ(value(ask("compare-ask-conflict")), "Your answer C over A goes against A > B > C");
  EXPECT_EQ(value(ask("compare-ask-question")),
            "You said B is better than C for cost. Which is better?");
  EXPECT_EQ(value(ask("compare-ask-left")), "B");
  EXPECT_EQ(value(ask("compare-ask-right")), "C");
  EXPECT_EQ(value({"compare", "compare-controls", "compare-triads"}), "1 circular triad");
  click({"compare", "compare-controls", "compare-show-triad"});
  EXPECT_EQ(value(ask("compare-ask-conflict")), "A > B > C > A");
  ASSERT_TRUE(key("z", {"Control"}));
  EXPECT_EQ(stored("t1-t3"), 1);
  EXPECT_EQ(value(ask("compare-ask-conflict")), "");
  EXPECT_EQ(marked(), std::vector<int>{1});  // the pair the undo changed
}

TEST_F(CompareKeysTest, MousePressIsOneUndoStepAndMarksTheDocument) {
  start_with(three_tasks);
  open_compare();
  ASSERT_FALSE(model().needs_save());
  EXPECT_EQ(state({"compare", "compare-controls", "compare-undo"}), "disabled");
  click(result_button(0));
  click(result_button(0));
  EXPECT_EQ(stored("t1-t2"), 0);
  EXPECT_EQ(marked(), std::vector<int>{1});  // the guide's next question: A against C
  ASSERT_TRUE(key("z", {"Control"}));
  EXPECT_EQ(stored("t1-t2"), 1);
  // The guide's next question, B against C, not the decided pair the undo changed.
  EXPECT_EQ(marked(), std::vector<int>{2});
  EXPECT_EQ(value(ask("compare-ask-question")), "Which is better for cost?");
  EXPECT_EQ(value(result_button(0)), "<--");
  ASSERT_TRUE(key("z", {"Control"}));
  EXPECT_TRUE(stored("t1-t2").is_null());
  EXPECT_EQ(state({"compare", "compare-controls", "compare-undo"}), "disabled");
  ASSERT_TRUE(model().save_data(*model().curr_file));
  ASSERT_FALSE(model().needs_save());
  ASSERT_TRUE(key("Z", {"Control", "Shift"}));
  EXPECT_EQ(stored("t1-t2"), 1);
  EXPECT_TRUE(model().needs_save());
  click({"compare", "compare-controls", "compare-redo"});
  EXPECT_EQ(stored("t1-t2"), 0);
  EXPECT_EQ(value(result_button(0)), "-->");
}

TEST_F(CompareKeysTest, EscapeAndEnterOnDoneReturnToTheMainScreen) {
  start_with(three_tasks);
  open_compare();
  const std::string done = path_of({"compare", "compare-done"});
  ASSERT_FALSE(main_shown());
  ASSERT_TRUE(key("Escape"));
  EXPECT_TRUE(main_shown());
  open_compare();
  ASSERT_FALSE(main_shown());
  interp->call({"focus", done});
  ASSERT_TRUE(key("Return"));
  EXPECT_TRUE(main_shown());
}

TEST_F(CompareKeysTest, KeyCommandRefusesWhatNamesNoKey) {
  start_with(three_tasks);
  for (const char* keysym : {"", "Left>", "a b", "NoSuchKeysym"})
    EXPECT_FALSE(key(keysym)) << keysym;
  EXPECT_FALSE(key("Left", {"Hyper"}));
  EXPECT_EQ(agent().key(Json{{"cmd", "key"}})->value("reason", ""), "member keysym is missing");
}

// The list follows each answer through the pairs it stored; a change made past the screen
// (on the main screen, or by another editor while the screen is shown), a sort and an
// undo must not leave a row showing an old result or the guide asking a decided pair.
TEST_F(CompareKeysTest, RowsAndQuestionFollowChangesMadePastTheScreenAndSorts) {
  start_with(TestDoc{{"A", "B", "C", "D"}, {{"cost", 1}}, {}});
  open_compare();
  // Pairs r: 0 A-B, 1 A-C, 2 A-D, 3 B-C, 4 B-D, 5 C-D.
  const std::vector<std::string> compids{"t1-t2", "t1-t3", "t1-t4", "t2-t3", "t2-t4", "t3-t4"};
  auto rows_follow_the_model = [&](const std::string& when) {
    for (std::size_t r = 0; r < compids.size(); ++r) {
      const Json result = stored(compids[r]);
      const std::string look = result.is_null() ? " ~ " : result == 1 ? "<--" : "-->";
      EXPECT_EQ(value(result_button(static_cast<int>(r))), look) << when << ", pair " << r;
    }
    // The panel asks about the marked pair: a plain question only about an undecided one.
    const std::string left = value(ask("compare-ask-left")),
                      right = value(ask("compare-ask-right"));
    ASSERT_TRUE(left.size() == 1 && right.size() == 1) << when;
    const std::string compid =
        "t" + std::to_string(left[0] - 'A' + 1) + "-t" + std::to_string(right[0] - 'A' + 1);
    const auto r = std::find(compids.begin(), compids.end(), compid) - compids.begin();
    ASSERT_LT(r, 6) << when << ": " << compid;
    EXPECT_EQ(option(result_button(static_cast<int>(r)), "-relief"), "solid") << when;
    const bool open = state(ask("compare-ask-left")) == "normal";
    if (open && value(ask("compare-ask-question")) == "Which is better for cost?")
      EXPECT_TRUE(stored(compid).is_null()) << when << ": " << compid;
  };
  click(ask("compare-ask-left"));
  rows_follow_the_model("first answer");
  // C over B and D over A, past the screen's editor, while the screen is shown.
  model().comps.set_results("c1", {{"t2-t3", 0}, {"t1-t4", 0}});
  click(ask("compare-ask-left"));
  rows_follow_the_model("answer after a change past the screen");
  click({"compare", "compare-sort"});
  click(ask("compare-ask-right"));
  rows_follow_the_model("answer after a sort");
  // A over D past the screen, a pair the undo does not touch.
  model().comps.compare("c1", "t1", "t4", 1);
  ASSERT_TRUE(key("z", {"Control"}));
  EXPECT_EQ(value(result_button(2)), "<--");
  rows_follow_the_model("undo after a change past the screen");
  click({"compare", "compare-done"});
  model().comps.compare("c1", "t3", "t4", 1);  // on the main screen
  open_compare();
  click(ask("compare-ask-left"));
  rows_follow_the_model("answer after a change on the main screen");
  EXPECT_EQ(value({"compare", "compare-controls", "compare-progress"}),
            std::to_string(6 - std::count_if(compids.begin(), compids.end(),
                                             [&](const auto& c) { return stored(c).is_null(); })) +
                " of 6 pairs decided");
}

}  // namespace
}  // namespace ordinex::testing
