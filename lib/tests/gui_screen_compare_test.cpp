// The compare screen, opened from a criterion heading of the task table and driven
// through the automation agent as a test driver would.
#include <gtest/gtest.h>

#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/frame_main.h"
#include "support/screen_fixture.h"
#include "svc.h"
#include "view.h"

namespace ordinex::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class CompareTest : public ScreenFixture {
 protected:
  const std::vector<std::string> rows_frame{"compare", "scroll-frame"};
  std::vector<std::string> result_button(int r) {
    return {"compare", "scroll-frame", "compare-" + std::to_string(r)};
  }
  void open_compare(int k) {
    click({"main", "results", "tasktable", "task-crit-" + std::to_string(k)});
  }
  // Backgrounds of the two name labels beside result button r (same top, left and right).
  std::pair<std::string, std::string> colours(int r) {
    const std::string button = path_of(result_button(r));
    const std::string sheet = interp->call({"winfo", "parent", button});
    const int y = std::stoi(interp->call({"winfo", "y", button}));
    const int x = std::stoi(interp->call({"winfo", "x", button}));
    std::string left, right;
    for (const auto& w : interp->call_list({"winfo", "children", sheet})) {
      if (w == button || std::stoi(interp->call({"winfo", "y", w})) != y) continue;
      (std::stoi(interp->call({"winfo", "x", w})) < x ? left : right) =
          interp->call({w, "cget", "-background"});
    }
    return {left, right};
  }
  // The r of "compare-{r}" for a comparison: its place among the criterion's comparisons.
  int pair_of(const std::string& critid, const std::string& compid) {
    int r = 0;
    for (const auto& item : svc::model->comps.comps_for_crit(critid).items()) {
      if (item.key() == compid) return r;
      ++r;
    }
    return -1;
  }
  nlohmann::ordered_json stored(const std::string& critid, const std::string& compid) {
    return svc::model->comps.comps_for_crit(critid).at(compid);
  }
};

const TestDoc three_tasks{{"A", "B", "C"}, {{"cost", 1}}, {}};

TEST_F(CompareTest, NewCriterionListsEveryPairUndecided) {
  TestDoc doc = three_tasks;
  start_with(doc);
  svc::model->crits.set_context("c1", "money spent");
  open_compare(0);
  EXPECT_EQ(value({"compare", "compare-crit"}), "Compare using criteria: cost");
  EXPECT_EQ(value({"compare", "compare-context"}), "money spent");
  // Undecided rows, left names then right names from highest to lowest.
  EXPECT_EQ(rows_of(rows_frame), (Rows{{"B", " ~ ", "C"}, {"A", " ~ ", "C"}, {"A", " ~ ", "B"}}));
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(colours(r), std::make_pair(std::string("lightgray"), std::string("lightgray")));
  EXPECT_FALSE(exists(result_button(3)));
}

TEST_F(CompareTest, ResultButtonCyclesStoresAndKeepsItsPlace) {
  start_with(three_tasks);
  open_compare(0);
  ASSERT_FALSE(svc::model->needs_save());
  const int row_top = top(result_button(0));
  struct Step {
    const char* text;
    const char* left;
    const char* right;
    nlohmann::ordered_json stored;
  };
  const Step steps[] = {{"<--", "green", "darkgray", 1},
                        {"-->", "darkgray", "green", 0},
                        {" ~ ", "lightgray", "lightgray", nullptr}};
  for (const auto& step : steps) {
    click(result_button(0));
    EXPECT_EQ(value(result_button(0)), step.text);
    EXPECT_EQ(colours(0), std::make_pair(std::string(step.left), std::string(step.right)));
    EXPECT_EQ(stored("c1", "t1-t2"), step.stored) << step.text;
    EXPECT_EQ(top(result_button(0)), row_top);
  }
  EXPECT_TRUE(svc::model->needs_save());
}

TEST_F(CompareTest, SortPutsUndecidedThenLeftWinsThenRightWins) {
  start_with(three_tasks);
  open_compare(0);
  // B over A and B over C imply nothing about A and C, nor does any step on the way.
  click(result_button(0));  // A-B: left wins, then right wins
  click(result_button(0));
  click(result_button(2));  // B-C: left wins
  EXPECT_EQ(rows_of(rows_frame), (Rows{{"B", "<--", "C"}, {"A", " ~ ", "C"}, {"A", "-->", "B"}}));
  click({"compare", "compare-sort"});
  EXPECT_EQ(rows_of(rows_frame), (Rows{{"A", " ~ ", "C"}, {"B", "<--", "C"}, {"A", "-->", "B"}}));
}

TEST_F(CompareTest, FewerThanTwoTasksGiveNoRows) {
  start_with({{"A"}, {{"cost", 1}}, {}});
  open_compare(0);
  EXPECT_TRUE(rows_of(rows_frame).empty());
  EXPECT_FALSE(exists(result_button(0)));
}

TEST_F(CompareTest, DoneAfterDecidingEveryPairTurnsTheHeadingGreen) {
  start_with(three_tasks);
  open_compare(0);
  for (int r = 0; r < 3; ++r) click(result_button(r));  // the left task wins every pair
  click({"compare", "compare-done"});
  EXPECT_EQ(interp->call({"winfo", "ismapped", svc::view->main_frame()->frame().path()}), "1");
  EXPECT_EQ(option({"main", "results", "tasktable", "task-crit-0"}, "-highlightbackground"),
            "lightgreen");
  // A beats B and C: 2 wins x 1.0 / 3 tasks.
  EXPECT_EQ(value({"main", "results", "tasktable", "task-overall-rank-0"}), "67");
}

TEST_F(CompareTest, RowsFollowDeletedAndRenamedTasksAndOtherCriteria) {
  start_with({{"A", "B", "C"}, {{"cost", 1}, {"speed", 1}}, {}});
  open_compare(0);
  click(result_button(0));
  click({"compare", "compare-done"});

  open_compare(1);  // rows are reused for another criterion
  EXPECT_EQ(value(result_button(0)), " ~ ");
  EXPECT_EQ(value({"compare", "compare-crit"}), "Compare using criteria: speed");
  click({"compare", "compare-done"});

  queue_answer("ok");
  click({"main", "results", "tasktable", "task-del-1"});
  type({"main", "results", "tasktable", "task-name-2"}, "Cee");
  open_compare(0);
  EXPECT_EQ(rows_of(rows_frame), (Rows{{"A", " ~ ", "Cee"}}));
  EXPECT_TRUE(exists(result_button(0)));
  EXPECT_FALSE(exists(result_button(1)));
  click(result_button(0));
  EXPECT_EQ(stored("c1", "t1-t3"), 1);
}

TEST_F(CompareTest, RowsGrowAgainWithoutRepeatingANameAfterTheySorted) {
  start_with(three_tasks);
  open_compare(0);
  click(result_button(2));  // B-C decided: after a sort its row is no longer last
  click({"compare", "compare-sort"});
  click({"compare", "compare-done"});
  click({"main", "results", "results-add"});  // a fourth task: six pairs
  open_compare(0);
  for (int r = 0; r < 6; ++r) ASSERT_TRUE(exists(result_button(r))) << r;
  // compare-{r} is still the r-th comparison of the criterion.
  click(result_button(2));
  EXPECT_EQ(stored("c1", "t2-t3"), 0);  // was 1, one more press gives 0
  click(result_button(5));
  EXPECT_EQ(stored("c1", "t3-t4"), 1);
}

// A criterion of 60 tasks has 1,770 pairs: only the rows in view have widgets, and any
// pair can be brought into view and answered.
TEST_F(CompareTest, ManyPairsShowOnlyTheRowsInViewAndAnyPairCanBeReached) {
  TestDoc doc;
  for (int t = 1; t <= 60; ++t) doc.tasks.push_back("task " + std::to_string(t));
  doc.crits = {{"cost", 1}};
  start_with(doc);
  open_compare(0);
  // The left id of a pair sorts first as text ("t8-t9", not "t9-t10"). Names from highest
  // to lowest: "task 8" - "task 9" comes first, "task 1" - "task 10" last.
  const int top_pair = pair_of("c1", "t8-t9"), last_pair = pair_of("c1", "t1-t10");
  ASSERT_GE(top_pair, 0);
  ASSERT_GE(last_pair, 0);
  // The guide's first question (task 2 against task 1) is brought into view; Home goes
  // back to the top of the list.
  EXPECT_TRUE(exists(result_button(pair_of("c1", "t1-t2"))));
  ASSERT_TRUE(
      svc::gantrel
          ->key(
              {{"cmd", "key"}, {"keysym", "Home"}, {"modifiers", nlohmann::ordered_json::array()}})
          .has_value());
  interp->update();
  const size_t shown = rows_of(rows_frame).size();
  EXPECT_GT(shown, 0u);
  EXPECT_LT(shown, 60u);
  EXPECT_EQ(rows_of(rows_frame).front(), (std::vector<std::string>{"task 8", " ~ ", "task 9"}));
  EXPECT_TRUE(exists(result_button(top_pair)));
  EXPECT_FALSE(exists(result_button(last_pair)));
  // The agent's "see" brings the last pair into view, as the harness asks it to.
  nlohmann::ordered_json see = {
      {"cmd", "see"}, {"path", {"root", "compare", "compare-" + std::to_string(last_pair)}}};
  auto answer = svc::gantrel->see(see);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ((*answer)["shown"], true);
  EXPECT_EQ(rows_of(rows_frame).size(), shown);
  EXPECT_EQ(rows_of(rows_frame).back(), (std::vector<std::string>{"task 1", " ~ ", "task 10"}));
  EXPECT_FALSE(exists(result_button(top_pair)));
  click(result_button(last_pair));
  EXPECT_EQ(value(result_button(last_pair)), "<--");
  EXPECT_EQ(stored("c1", "t1-t10"), 1);
  see["path"] = {"root", "compare", "compare-1770"};  // no such pair
  EXPECT_EQ((*svc::gantrel->see(see))["shown"], false);
  // The sheet stays within X11's 16-bit coordinates whatever the number of pairs.
  EXPECT_LT(node(rows_frame)["coordinates"]["y2"].get<int>() -
                node(rows_frame)["coordinates"]["y1"].get<int>(),
            1000);
}

}  // namespace
}  // namespace ordinex::testing
