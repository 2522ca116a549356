// The criteria screen, read and driven through the automation agent as a test driver
// would.
#include <gtest/gtest.h>

#include "model.h"
#include "support/screen_fixture.h"

namespace ordinex::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Clicks and types on the criteria screen through name paths, then compares what the widgets show
// with what the model stores and with whether Update and Done can be pressed. Each test creates or
// loads a document and then opens the screen before it touches a cell. A typed value is checked as
// it goes in: an accepted one reaches the model at once, while a rejected one stays in its field,
// sets the warning line and disables Done. Update is the separate step that puts the rows in
// order.
class CriteriaTest : public ScreenFixture {
 protected:
  void open_criteria() { menu_click({"Other", "Criteria..."}); }
  std::vector<std::string> in_table(const std::string& name) {
    return {"criteria", "crittable", name};
  }
  // The number belongs to the widget's name, not to its place on screen: cell("rank", 1) is
  // criteria, crittable, crittable-rank-1, wherever that row now stands. Rows of a loaded document
  // count from 0, while the first row added to an empty one gets 1.
  std::vector<std::string> cell(const std::string& column, int n) {
    return in_table("crittable-" + column + "-" + std::to_string(n));
  }
  // The warning line is the screen's first widget; it has no automation name.
  std::string criteria_warning() {
    return node({"criteria"})["children"][0].value("value", std::string("<none>"));
  }
  // A spin box's text is not in the report: read it from Tk.
  std::string spin_text(int n) { return interp->call({path_of(cell("rawrank", n)), "get"}); }
};

TEST_F(CriteriaTest, NewDocumentShowsTitleRowOnly) {
  start_new();
  open_criteria();
  EXPECT_EQ(rows_of({"criteria", "crittable"}),
            (Rows{{"del.", "Rank", "Criteria", "Raw rank", "Context/Description"}}));
  EXPECT_EQ(state({"criteria", "criteria-update"}), "disabled");
  EXPECT_EQ(state({"criteria", "criteria-done"}), "normal");
  EXPECT_EQ(criteria_warning(), "");
}

TEST_F(CriteriaTest, AddMakesRowsWithRanksInPercent) {
  start_new();
  open_criteria();
  click({"criteria", "criteria-add"});
  EXPECT_EQ(value(cell("del", 1)), "*");
  EXPECT_EQ(value(cell("rank", 1)), "100");
  EXPECT_EQ(value(cell("name", 1)), "new1");
  EXPECT_EQ(spin_text(1), "1");
  EXPECT_EQ(value(cell("context", 1)), "");
  EXPECT_EQ(state({"criteria", "criteria-update"}), "disabled");

  click({"criteria", "criteria-add"});
  EXPECT_EQ(value(cell("name", 2)), "new2");
  // Two criteria of raw rank 1 share the total equally, 1 / (1 + 1) = 50 percent, so adding a row
  // must also refresh the rank shown in the older one.
  EXPECT_EQ(value(cell("rank", 1)), "50");
  EXPECT_EQ(value(cell("rank", 2)), "50");
  EXPECT_EQ(model().crits.names(), (std::vector<std::string>{"new1", "new2"}));
}

// Rank follows the raw weight at once; the rows keep their places under the typing until
// Update orders them.
TEST_F(CriteriaTest, RankFollowsTheRawRankAtOnceAndUpdateReordersRows) {
  // The three parts are task names, criteria with their raw ranks, and comparisons. The criteria
  // get the ids c1 and c2 in this order, so cell number 0 is c1 and number 1 is c2.
  start_with({{"A"}, {{"cost", 1}, {"speed", 1}}, {}});
  open_criteria();
  type(cell("rawrank", 1), "3");
  EXPECT_EQ(model().crits.rawrank("c2"), 3);
  EXPECT_EQ(state({"criteria", "criteria-update"}), "normal");
  // The raw ranks are now 1 and 3, which gives 1 / 4 = 25 and 3 / 4 = 75 percent; the row that was
  // not typed in changes too.
  EXPECT_EQ(value(cell("rank", 0)), "25");
  EXPECT_EQ(value(cell("rank", 1)), "75");
  // A smaller top is higher on the screen: the heavier criterion still stands below the lighter
  // one.
  EXPECT_LT(top(cell("name", 0)), top(cell("name", 1)));

  click({"criteria", "criteria-update"});
  // Update moves whole rows and renames nothing, so number 0 is still "cost" with 25 percent, now
  // below number 1.
  EXPECT_EQ(value(cell("rank", 0)), "25");
  EXPECT_EQ(value(cell("rank", 1)), "75");
  EXPECT_LT(top(cell("name", 1)), top(cell("name", 0)));
  EXPECT_EQ(state({"criteria", "criteria-update"}), "disabled");
}

TEST_F(CriteriaTest, BadRawRanksWarnDisableDoneAndKeepTheModelValue) {
  start_with({{"A"}, {{"cost", 1}}, {}});
  open_criteria();
  // These cover above the range, below it, not a number, and two digits. "12" passes through "1",
  // which equals the stored rank; a value such as "32" could leave 3 in the model on the way and
  // break the check below.
  for (const char* bad : {"7", "0", "x", "12"}) {
    type(cell("rawrank", 0), bad);
    EXPECT_EQ(criteria_warning(), "rawrank must be an integer between 1 and 5") << bad;
    EXPECT_EQ(state({"criteria", "criteria-done"}), "disabled") << bad;
    EXPECT_EQ(model().crits.rawrank("c1"), 1) << bad;
    EXPECT_EQ(spin_text(0), bad);
  }
  // An emptied box counts as unfinished typing, not as an error: no warning appears and the model
  // keeps its 1.
  type(cell("rawrank", 0), "");
  EXPECT_EQ(criteria_warning(), "");
  EXPECT_EQ(model().crits.rawrank("c1"), 1);

  type(cell("rawrank", 0), "7");
  type(cell("rawrank", 0), "2");
  EXPECT_EQ(criteria_warning(), "");
  EXPECT_EQ(state({"criteria", "criteria-done"}), "normal");
  EXPECT_EQ(model().crits.rawrank("c1"), 2);
}

TEST_F(CriteriaTest, PassingCheckElsewhereClearsARawRankWarning) {
  start_with({{"A"}, {{"cost", 1}}, {}});
  open_criteria();
  type(cell("rawrank", 0), "9");
  EXPECT_EQ(state({"criteria", "criteria-done"}), "disabled");
  // The warning line and Done follow the latest check, whichever field ran it. A valid context
  // therefore clears the warning about the rank, although the box still shows 9 and the model
  // still holds 1.
  type(cell("context", 0), "money");
  EXPECT_EQ(criteria_warning(), "");
  EXPECT_EQ(state({"criteria", "criteria-done"}), "normal");
  EXPECT_EQ(spin_text(0), "9");
  EXPECT_EQ(model().crits.rawrank("c1"), 1);
}

TEST_F(CriteriaTest, NameChecksWarnAndKeepTheModelName) {
  start_with({{"A"}, {{"cost", 1}, {"speed", 1}}, {}});
  open_criteria();
  // Renaming is keystroke by keystroke: the model keeps the last accepted name.
  struct Case {
    std::string typed;
    std::string warning;
    std::string kept;
  };
  const std::string n35(35, 'n');
  // The cases run in turn on one entry, so their order matters. Of 36 letters the first 35 are
  // accepted one by one and remain stored through the two blank cases; "speed" then gets as far as
  // "spee" before its last letter makes it a duplicate.
  const Case cases[] = {
      {std::string(36, 'n'), "criteria name must be 35 characters or shorter", n35},
      {"", "criteria name must be 1 character or longer", n35},
      {"   ", "criteria name must be 1 character or longer", n35},
      {"speed", "\"speed\" is a duplicate, criteria names must be unique", "spee"},
  };
  for (const auto& c : cases) {
    type(cell("name", 0), c.typed);
    EXPECT_EQ(criteria_warning(), c.warning) << c.typed;
    EXPECT_EQ(state({"criteria", "criteria-done"}), "disabled") << c.typed;
    EXPECT_EQ(model().crits.name_for("c1"), c.kept) << c.typed;
  }
  // Blanks around a name are dropped before it is checked and stored, so " cost2 " becomes
  // "cost2".
  type(cell("name", 0), " cost2 ");
  EXPECT_EQ(criteria_warning(), "");
  EXPECT_EQ(state({"criteria", "criteria-done"}), "normal");
  EXPECT_EQ(model().crits.name_for("c1"), "cost2");
  // An accepted rename counts as a change and enables Update, even though both raw ranks are still
  // equal.
  EXPECT_EQ(state({"criteria", "criteria-update"}), "normal");
  // The results area follows the new name at once.
  EXPECT_EQ(value({"main", "results", "tasktable", "task-crit-0"}), "cost2");
}

// Leaving a name entry that shows a rejected name (focus out or Enter) puts the stored
// name back with a notice that does not hold the person on the screen.
TEST_F(CriteriaTest, RejectedNameIsPutBackOnFocusOutOrEnter) {
  start_with({{"A"}, {{"cost", 1}, {"speed", 1}}, {}});
  open_criteria();
  const std::string entry0 = path_of(cell("name", 0));

  type(cell("name", 0), "speed");  // "spee" is taken on the way
  EXPECT_EQ(value(cell("name", 0)), "speed");
  EXPECT_EQ(state({"criteria", "criteria-done"}), "disabled");
  // Tab into the raw rank: its focus-in check passes but leaves the notice.
  interp->call({"focus", "-force", path_of(cell("rawrank", 0))});
  // Focus changes arrive as events; the update lets their handlers run before the checks below
  // read the entry.
  interp->update();
  EXPECT_EQ(value(cell("name", 0)), "spee");
  EXPECT_EQ(criteria_warning(), "criteria name kept as \"spee\"");
  EXPECT_EQ(state({"criteria", "criteria-done"}), "normal");

  type(cell("name", 0), "");
  interp->call({"event", "generate", entry0, "<Return>"});
  interp->update();
  EXPECT_EQ(value(cell("name", 0)), "spee");
  EXPECT_EQ(criteria_warning(), "criteria name kept as \"spee\"");
  EXPECT_EQ(model().crits.names(), (std::vector<std::string>{"spee", "speed"}));
  // The task table's heading shows the same stored name.
  EXPECT_EQ(value({"main", "results", "tasktable", "task-crit-0"}), "spee");
}

TEST_F(CriteriaTest, ContextIsStoredStripped) {
  start_with({{"A"}, {{"cost", 1}}, {}});
  open_criteria();
  type(cell("context", 0), "  money spent ");
  EXPECT_EQ(model().crits.context("c1"), "money spent");
  EXPECT_EQ(state({"criteria", "criteria-update"}), "normal");
}

TEST_F(CriteriaTest, FocusWithoutChangeChangesNothing) {
  start_with({{"A"}, {{"cost", 1}}, {}});
  open_criteria();
  // The document must start unmodified, or the last check could not tell whether moving the focus
  // had changed it.
  ASSERT_FALSE(model().needs_save());
  interp->call({"focus", "-force", path_of(cell("rawrank", 0))});
  interp->update();
  interp->call({"focus", "-force", path_of(cell("name", 0))});
  interp->update();
  EXPECT_EQ(state({"criteria", "criteria-update"}), "disabled");
  EXPECT_FALSE(model().needs_save());
}

TEST_F(CriteriaTest, DeleteAsksCancelKeepsOkRemovesRowAndColumn) {
  start_with({{"A", "B"}, {{"cost", 1}, {"speed", 3}}, {}});
  open_criteria();
  // The rename turns Update on before the deletion, so finding it disabled at the end shows that
  // the deletion itself resets it.
  type(cell("name", 1), "pace");

  // The answer is queued before the click because the click is what raises the question.
  queue_answer("cancel");
  click(cell("del", 1));
  EXPECT_EQ(model().crits.num(), 2);
  EXPECT_TRUE(exists(cell("name", 1)));

  queue_answer("ok");
  click(cell("del", 1));
  EXPECT_EQ(model().crits.names(), std::vector<std::string>{"cost"});
  EXPECT_FALSE(exists(cell("name", 1)));
  // With "speed" gone, the remaining weight is the whole total: 1 / 1 = 100 percent, where it was
  // 1 / 4 = 25 before.
  EXPECT_EQ(value(cell("rank", 0)), "100");
  EXPECT_EQ(state({"criteria", "criteria-update"}), "disabled");
  EXPECT_FALSE(exists({"main", "results", "tasktable", "task-crit-1"}));
  EXPECT_EQ(value({"main", "results", "tasktable", "task-crit-0"}), "cost");
}

TEST_F(CriteriaTest, AddAppendsStarsWhileTheDefaultNameIsTaken) {
  start_new();
  open_criteria();
  click({"criteria", "criteria-add"});
  // Renaming the first row to "new2" takes the default name that the second add would use, which
  // forces the star.
  type(cell("name", 1), "new2");
  click({"criteria", "criteria-add"});
  EXPECT_EQ(model().crits.names(), (std::vector<std::string>{"new2", "new2*"}));
  EXPECT_EQ(criteria_warning(), "");
}

TEST_F(CriteriaTest, DoneReturnsToTheMainScreenWithTheNewCount) {
  start_new();
  open_criteria();
  click({"criteria", "criteria-add"});
  click({"criteria", "criteria-add"});
  click({"criteria", "criteria-done"});
  EXPECT_EQ(value({"main", "num_crits"}), "2");
  // Headings in the task table count from 0, unlike the rows added here, so the second criterion
  // is task-crit-1.
  EXPECT_EQ(value({"main", "results", "tasktable", "task-crit-1"}), "new2");
}

}  // namespace
}  // namespace ordinex::testing
