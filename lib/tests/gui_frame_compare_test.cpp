// The compare screen, opened from a criterion heading of the task table and driven
// through the automation agent as a test driver would.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/frame_main.h"
#include "support/screen_fixture.h"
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
    for (const auto& item : model().comps.comps_for_crit(critid).items()) {
      if (item.key() == compid) return r;
      ++r;
    }
    return -1;
  }
  nlohmann::ordered_json stored(const std::string& critid, const std::string& compid) {
    return model().comps.comps_for_crit(critid).at(compid);
  }
};

const TestDoc three_tasks{{"A", "B", "C"}, {{"cost", 1}}, {}};

// In a small window the line of controls wraps instead of being cut: every control,
// "Redo" and the zeta line included, stays inside the window; in a wide one it is one
// line.
TEST_F(CompareTest, LineOfControlsWrapsToTheWindowsWidth) {
  start_with({{"A", "B", "C"}, {{"cost", 1}}, {}});
  click({"main", "results", "tasktable", "task-crit-0"});
  const std::vector<std::string> line{"compare", "compare-subframe", "compare-controls"};
  auto inside = [&](const std::string& name) {
    std::vector<std::string> names = line;
    names.push_back(name);
    const Json box = node(names)["coordinates"];
    auto root = [&](const char* what) { return std::stoi(interp->call({"winfo", what, "."})); };
    return box["x2"] > box["x1"] && box["x2"] <= root("rootx") + root("width") &&
           box["y2"] <= root("rooty") + root("height");
  };
  const char* controls[] = {"compare-progress",   "compare-triads", "compare-zeta",
                            "compare-show-triad", "compare-fill",   "compare-undo",
                            "compare-redo"};
  interp->call({"wm", "geometry", ".", "520x420+0+0"});
  interp->update();
  for (const char* name : controls) EXPECT_TRUE(inside(name)) << name << " at 520x420";
  std::vector<std::string> redo = line, progress = line;
  redo.push_back("compare-redo");
  progress.push_back("compare-progress");
  EXPECT_GT(top(redo), top(progress) + 10);  // wrapped below

  interp->call({"wm", "geometry", ".", "1500x600+0+0"});
  interp->update();
  for (const char* name : controls) EXPECT_TRUE(inside(name)) << name << " at 1500x600";
  EXPECT_LT(std::abs(top(redo) - top(progress)), 10);  // one line (a label is lower)
}

// Long names make the list wider than the window: it takes the window's width, also
// after the window grows or shrinks, and scrolls sideways beyond it.
TEST_F(CompareTest, ListOfPairsFollowsTheWindowsWidth) {
  const std::string long_name(70, 'x');
  start_with({{long_name + "1", long_name + "2"}, {{"cost", 1}}, {}});
  interp->call({"wm", "geometry", ".", "950x750+0+0"});
  interp->update();
  click({"main", "results", "tasktable", "task-crit-0"});
  const std::string list = path_of({"compare", "compare-subframe", "scroll", "scroll-frame"});
  const std::string viewport = interp->call({"winfo", "parent", list});
  auto list_width = [&] { return std::stoi(interp->call({"winfo", "width", viewport})); };
  const int at_950 = list_width();
  EXPECT_LE(at_950, 950);
  interp->call({"wm", "geometry", ".", "1500x750+0+0"});
  interp->update();
  EXPECT_GT(list_width(), at_950 + 200);  // as wide as its pairs now
  EXPECT_LE(list_width(), 1500);
  interp->call({"wm", "geometry", ".", "600x750+0+0"});
  interp->update();
  EXPECT_LE(list_width(), 600);
}

// A long task name is cut with "…" so that the right-hand name stays in view; the whole
// name shows in a tooltip over it.
TEST_F(CompareTest, LongNamesAreCutToFitWithTheFullNameInATooltip) {
  const std::string long_name = "Join a choir that sings " + std::string(120, 'o') + "n";
  start_with({{long_name, "Swim"}, {{"cost", 1}}, {}});
  interp->call({"wm", "geometry", ".", "950x750+0+0"});
  interp->update();
  click({"main", "results", "tasktable", "task-crit-0"});
  const std::string sheet = path_of({"compare", "compare-subframe", "scroll", "scroll-frame"});
  std::string left, right;
  for (const auto& child : interp->call_list({"winfo", "children", sheet})) {
    if (interp->call({"winfo", "class", child}) != "Label") continue;
    if (left.empty())
      left = child;
    else if (right.empty())
      right = child;
  }
  ASSERT_FALSE(right.empty());
  const std::string shown = interp->call({left, "cget", "-text"});
  EXPECT_TRUE(shown.starts_with("Join a choir")) << shown;
  EXPECT_TRUE(shown.ends_with("\u2026")) << shown;
  EXPECT_LT(shown.size(), long_name.size());
  EXPECT_EQ(interp->call({right, "cget", "-text"}), "Swim");
  const std::string viewport = interp->call({"winfo", "parent", sheet});
  EXPECT_LE(std::stoi(interp->call({"winfo", "rootx", right})) +
                std::stoi(interp->call({"winfo", "width", right})),
            std::stoi(interp->call({"winfo", "rootx", viewport})) +
                std::stoi(interp->call({"winfo", "width", viewport})));

  interp->call({"event", "generate", left, "<Enter>", "-rootx", "100", "-rooty", "200"});
  interp->update();
  // The tooltip is a window of the screen's own, found up the screen's widget tree.
  std::string tip;
  for (std::string w = viewport; tip.empty() && w != "."; w = interp->call({"winfo", "parent", w}))
    for (const auto& child : interp->call_list({"winfo", "children", w}))
      if (interp->call({"winfo", "class", child}) == "Toplevel") tip = child;
  ASSERT_FALSE(tip.empty());
  EXPECT_EQ(interp->call({"wm", "state", tip}), "normal");
  const std::string tip_label = interp->call_list({"winfo", "children", tip}).at(0);
  EXPECT_EQ(interp->call({tip_label, "cget", "-text"}), long_name);
  interp->call({"event", "generate", left, "<Leave>"});
  interp->update();
  EXPECT_EQ(interp->call({"wm", "state", tip}), "withdrawn");
}

TEST_F(CompareTest, NewCriterionListsEveryPairUndecided) {
  TestDoc doc = three_tasks;
  start_with(doc);
  model().crits.set_context("c1", "money spent");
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
  ASSERT_FALSE(model().needs_save());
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
    // Back to undecided is back to what the file holds: no unsaved change then.
    EXPECT_EQ(model().needs_save(), !step.stored.is_null()) << step.text;
  }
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
  EXPECT_EQ(interp->call({"winfo", "ismapped", view().main_frame()->frame().path()}), "1");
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
      agent()
          .key({{"cmd", "key"}, {"keysym", "Home"}, {"modifiers", nlohmann::ordered_json::array()}})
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
  auto answer = agent().see(see);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ((*answer)["shown"], true);
  EXPECT_EQ(rows_of(rows_frame).size(), shown);
  EXPECT_EQ(rows_of(rows_frame).back(), (std::vector<std::string>{"task 1", " ~ ", "task 10"}));
  EXPECT_FALSE(exists(result_button(top_pair)));
  click(result_button(last_pair));
  EXPECT_EQ(value(result_button(last_pair)), "<--");
  EXPECT_EQ(stored("c1", "t1-t10"), 1);
  see["path"] = {"root", "compare", "compare-1770"};  // no such pair
  EXPECT_EQ((*agent().see(see))["shown"], false);
  // The sheet stays within X11's 16-bit coordinates whatever the number of pairs.
  EXPECT_LT(node(rows_frame)["coordinates"]["y2"].get<int>() -
                node(rows_frame)["coordinates"]["y1"].get<int>(),
            1000);
}

}  // namespace
}  // namespace ordinex::testing
