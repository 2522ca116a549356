// The compare screen's keyboard, driven through the agent's key command: the current pair
// is marked and follows the keys, mouse presses are undone and redone by the keys, Escape
// and Enter on Done return to the main screen.
#include <gtest/gtest.h>

#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/frame_main.h"
#include "support/screen_fixture.h"
#include "svc.h"
#include "view.h"

namespace ordinex::testing {
namespace {

class CompareKeysTest : public ScreenFixture {
 protected:
  std::vector<std::string> result_button(int r) {
    return {"compare", "scroll-frame", "compare-" + std::to_string(r)};
  }
  void open_compare() { click({"main", "results", "tasktable", "task-crit-0"}); }
  bool key(const std::string& keysym, const Json& modifiers = Json::array()) {
    auto answer =
        svc::gantrel->key(Json{{"cmd", "key"}, {"keysym", keysym}, {"modifiers", modifiers}});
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
  Json stored(const std::string& compid) {
    return svc::model->comps.comps_for_crit("c1").at(compid);
  }
  bool main_shown() {
    return interp->call({"winfo", "ismapped", svc::view->main_frame()->frame().path()}) == "1";
  }
};

// Pairs on screen, top to bottom: B-C (r 2), A-C (r 1), A-B (r 0).
const TestDoc three_tasks{{"A", "B", "C"}, {{"cost", 1}}, {}};

TEST_F(CompareKeysTest, CurrentPairIsMarkedAndMovesToTheNextUndecidedAfterAnAnswer) {
  start_with(three_tasks);
  open_compare();
  EXPECT_EQ(marked(), std::vector<int>{2});
  EXPECT_EQ(option(result_button(2), "-background"), "gold");
  ASSERT_TRUE(key("Down"));
  EXPECT_EQ(marked(), std::vector<int>{1});
  ASSERT_TRUE(key("Left"));  // A over C, then on to A-B
  EXPECT_EQ(stored("t1-t3"), 1);
  EXPECT_EQ(value(result_button(1)), "<--");
  EXPECT_EQ(marked(), std::vector<int>{0});
  ASSERT_TRUE(key("space"));  // A-B stays undecided; the next undecided wraps to B-C
  EXPECT_TRUE(stored("t1-t2").is_null());
  EXPECT_EQ(marked(), std::vector<int>{2});
  ASSERT_TRUE(key("2"));  // C over B
  EXPECT_EQ(stored("t2-t3"), 0);
  EXPECT_EQ(value({"compare", "compare-controls", "compare-progress"}), "2 of 3 pairs decided");
  ASSERT_TRUE(key("Up"));
  ASSERT_TRUE(key("Up"));  // stops at the top
  EXPECT_EQ(marked(), std::vector<int>{2});
}

TEST_F(CompareKeysTest, MousePressIsOneUndoStepAndMarksTheDocument) {
  start_with(three_tasks);
  open_compare();
  ASSERT_FALSE(svc::model->needs_save());
  EXPECT_EQ(state({"compare", "compare-controls", "compare-undo"}), "disabled");
  click(result_button(0));
  click(result_button(0));
  EXPECT_EQ(stored("t1-t2"), 0);
  EXPECT_EQ(marked(), std::vector<int>{0});  // the pressed pair becomes current
  ASSERT_TRUE(key("z", {"Control"}));
  EXPECT_EQ(stored("t1-t2"), 1);
  EXPECT_EQ(value(result_button(0)), "<--");
  ASSERT_TRUE(key("z", {"Control"}));
  EXPECT_TRUE(stored("t1-t2").is_null());
  EXPECT_EQ(state({"compare", "compare-controls", "compare-undo"}), "disabled");
  svc::model->clear_needs_save();
  ASSERT_TRUE(key("Z", {"Control", "Shift"}));
  EXPECT_EQ(stored("t1-t2"), 1);
  EXPECT_TRUE(svc::model->needs_save());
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
  EXPECT_EQ(svc::gantrel->key(Json{{"cmd", "key"}})->value("reason", ""),
            "member keysym is missing");
}

}  // namespace
}  // namespace ordinex::testing
