// The robustness lines under the task table and the chart window, read and driven through
// the automation agent as a test driver would.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "model.h"
#include "mvc_model/results_table.h"
#include "mvc_model/weight_robustness.h"
#include "mvc_view/chart_window.h"
#include "mvc_view/frame_main.h"
#include "mvc_view/frame_results.h"
#include "mvc_view/robustness_lines.h"
#include "support/screen_fixture.h"
#include "view.h"

namespace ordinex::testing {
namespace {

class ChartTest : public ScreenFixture {
 protected:
  std::string robust() { return value({"main", "results", "results-robust"}); }
  std::string flip() { return value({"main", "results", "results-flip"}); }
  std::vector<std::string> in_chart(const std::string& name) { return {"chart", name}; }
  // Canvas items with the tag, as their coordinates.
  std::vector<std::vector<double>> items(const std::string& tag) {
    auto& interp = tk::Interp::get();
    const std::string canvas = path_of(in_chart("chart-canvas"));
    std::vector<std::vector<double>> out;
    for (const auto& id : interp.call_list({canvas, "find", "withtag", tag})) {
      std::vector<double> coords;
      for (const auto& c : interp.call_list({canvas, "coords", id})) coords.push_back(std::stod(c));
      out.push_back(coords);
    }
    return out;
  }
  // Task identifiers in the order the table shows them, first row first.
  std::vector<std::string> shown_order() {
    std::vector<std::string> order;
    const auto rows = rows_of({"main", "results", "tasktable"});
    for (size_t r = 1; r < rows.size(); ++r) {
      for (const auto& taskid : model().tasks.ids())
        if (model().tasks.name_for(taskid) == rows[r][1]) order.push_back(taskid);
    }
    return order;
  }
  // Four tasks under eight criteria: a count too large to make at once, so it runs in the
  // background. Answers the count's work, for the test to hold against the inline limit.
  int64_t start_with_large_count() {
    TestDoc doc{{"A", "B", "C", "D"}, {}, {}};
    for (int c = 1; c <= 8; ++c) doc.crits.push_back({"k" + std::to_string(c), 1 + c % 5});
    doc.decided = {{0, "t1-t2", 1}, {1, "t2-t3", 1}, {2, "t3-t4", 1}, {3, "t1-t4", 0}};
    start_with(doc);
    return WeightRobustness::work(WeightRobustness::snapshot(model(), {"t1", "t2", "t3", "t4"}));
  }
  // Runs the event loop until the lines no longer show the pending mark (at most 20 s).
  void wait_for_count() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (robust() == RobustnessLines::kPending && std::chrono::steady_clock::now() < until) {
      tk::Interp::get().update();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
};

TEST_F(ChartTest, LinesFollowAnswersAndAWeightChange) {
  start_with({{"Alpha", "Bravo"}, {{"cost", 1}, {"speed", 1}}, {}});
  // Nothing decided: every score is 0, so nothing is claimed.
  EXPECT_EQ(robust(), "Compare the tasks to see how sure the ranking is");
  EXPECT_EQ(flip(), "");

  model().comps.compare("c1", "t2", "t1", 1);  // Bravo better for cost
  view().show_main_frame();
  EXPECT_EQ(robust(), "Bravo is first under 100.0% of weight settings");

  model().comps.compare("c2", "t1", "t2", 1);  // Alpha better for speed: 25 and 25
  view().show_main_frame();
  // A shared top, in task order; together first only where cost and speed weigh the same.
  EXPECT_EQ(robust(), "Alpha and Bravo share first place under 20.0% of weight settings");
  EXPECT_EQ(flip(), "Smallest change that alters the winner: cost from 1 to 2");

  model().crits.set_rawrank("c2", 2);  // as the criteria screen does, then reports
  view().update_results();
  EXPECT_EQ(value({"main", "results", "tasktable", "task-name-0"}), "Alpha");
  EXPECT_EQ(robust(), "Alpha is first under 60.0% of weight settings");
  // cost 1 -> 2 makes a shared top again; 1 -> 3 puts Bravo above.
  EXPECT_EQ(flip(), "Smallest change that alters the winner: cost from 1 to 3");

  type({"main", "results", "tasktable", "task-name-0"}, "Apple");
  EXPECT_EQ(robust(), "Apple is first under 60.0% of weight settings");
}

TEST_F(ChartTest, LargeCountRunsInTheBackgroundAndKeepsOnlyTheLatest) {
  ASSERT_GT(start_with_large_count(), RobustnessLines::kInlineWork);
  wait_for_count();
  // Two changes in a row: the first count is made stale by the second.
  model().crits.set_rawrank("c1", 5);
  view().update_results();
  EXPECT_EQ(value_now({"main", "results", "results-robust"}), RobustnessLines::kPending);
  EXPECT_EQ(value_now({"main", "results", "results-flip"}), RobustnessLines::kPending);
  model().comps.compare("c5", "t4", "t1", 1);
  view().update_results();
  wait_for_count();
  const auto expected = WeightRobustness::lines(WeightRobustness::snapshot(model(), shown_order()));
  EXPECT_EQ(robust(), expected->robust);
  EXPECT_EQ(flip(), expected->flip);
  EXPECT_NE(robust().find(" is first under "), std::string::npos);
}

TEST_F(ChartTest, ChartDrawsABarPerTaskFollowsChangesAndSavesAPng) {
  start_with({{"Alpha", "Bravo", "Charlie"},
              {{"cost", 2}, {"speed", 1}},
              {{0, "t1-t2", 0}, {0, "t2-t3", 1}, {0, "t1-t3", 1}, {1, "t1-t3", 0}}});
  click({"main", "results", "task-chart"});
  ASSERT_TRUE(exists({"chart"}));
  // The chart opens beside the main window where the screen has room for it, so the
  // table's buttons stay reachable; else against the screen's right edge.
  const auto chart_box = node({"chart"})["coordinates"];
  const auto main_box = node({"main"})["coordinates"];
  const int screen_width = std::stoi(tk::Interp::get().call({"winfo", "screenwidth", "."}));
  const int chart_width = chart_box["x2"].get<int>() - chart_box["x1"].get<int>();
  if (main_box["x2"].get<int>() + chart_width <= screen_width) {
    ASSERT_GE(chart_box["x1"].get<int>(), main_box["x2"].get<int>());
  } else {
    ASSERT_LE(chart_box["x2"].get<int>(), screen_width);
    ASSERT_GE(chart_box["x1"].get<int>(), 0);
  }
  const std::string top = path_of(in_chart("chart-save"));
  EXPECT_EQ(tk::Interp::get().call({"wm", "title", top.substr(0, top.rfind('.'))}),
            "Chart: doc.json");

  // Table order: Bravo 45 (2 cost wins), Alpha 22 (1 cost win), Charlie 11 (1 speed win).
  auto bars = items("bar");
  ASSERT_EQ(bars.size(), 3u);
  const double full = bars[0][2] - bars[0][0];
  EXPECT_GT(full, 0);
  EXPECT_NEAR((bars[1][2] - bars[1][0]) / full, 22.0 / 45.0, 0.02);
  EXPECT_NEAR((bars[2][2] - bars[2][0]) / full, 11.0 / 45.0, 0.02);
  EXPECT_LT(bars[0][1], bars[1][1]);  // first row on top
  EXPECT_EQ(value(in_chart("chart-task-0")), "Bravo");
  // Segments end exactly where the bar ends.
  const auto segments = items("segment&&bar-0");
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments.front()[0], bars[0][0]);
  EXPECT_EQ(segments.back()[2], bars[0][2]);
  const auto standings =
      WeightRobustness::standings(WeightRobustness::snapshot(model(), {"t2", "t1", "t3"}));
  for (size_t i = 0; i < 3; ++i) {
    const auto& standing = standings->tasks[i];
    const std::string n = std::to_string(i);
    EXPECT_EQ(value(in_chart("chart-first-" + n)),
              WeightRobustness::percent_text(standing.first, standings->settings) + "%");
    EXPECT_EQ(value(in_chart("chart-best-" + n)), std::to_string(standing.best));
    EXPECT_EQ(value(in_chart("chart-worst-" + n)), std::to_string(standing.worst));
  }
  EXPECT_EQ(value(in_chart("chart-best-0")), "1");
  EXPECT_EQ(value(in_chart("chart-worst-2")), "3");

  click({"main", "results", "results-add"});
  EXPECT_EQ(items("bar").size(), 4u);
  EXPECT_TRUE(exists(in_chart("chart-task-3")));  // the standings follow too

  queue_answer("chart.png", true);
  click(in_chart("chart-save"));
  const std::string png = read_file("chart.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(dialog_events()[0]["dlgbox_type"], "asksaveasfilename");

  queue_answer("no-such-dir/chart.png", true);
  queue_answer("ok");
  click(in_chart("chart-save"));
  EXPECT_FALSE(file_exists("no-such-dir/chart.png"));
  const Json events = dialog_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["dlgbox_type"], "showerror");
  EXPECT_TRUE(logged("chart: cannot save picture"));
}

// The standings are drawn on the canvas; the driver reads every cell, with a rectangle only
// where the cell is in view: the first rows at the start, the last ones once scrolled down.
TEST_F(ChartTest, EveryStandingIsReadAndInViewOnlyWhereShown) {
  TestDoc doc{{}, {{"cost", 2}, {"speed", 1}}, {}};
  for (int i = 1; i <= 60; ++i) doc.tasks.push_back("Task " + std::to_string(i));
  for (int i = 2; i <= 60; ++i)
    doc.decided.push_back({static_cast<size_t>(i % 2), "t1-t" + std::to_string(i), i % 3 ? 1 : 0});
  start_with(doc);
  click({"main", "results", "task-chart"});
  ASSERT_TRUE(exists({"chart"}));
  // The table's order, all of it (the table gives widgets only to the rows in view).
  const auto order = ResultsTable::task_order(model(), {});
  ASSERT_EQ(order.size(), 60u);
  EXPECT_EQ(order.front(), shown_order().front());
  const auto standings = WeightRobustness::standings(WeightRobustness::snapshot(model(), order));
  ASSERT_TRUE(standings);
  auto in_view = [](const Json& cell) {
    const Json& box = cell["coordinates"];
    return box["x2"].get<int>() > box["x1"].get<int>() &&
           box["y2"].get<int>() > box["y1"].get<int>();
  };
  for (size_t i = 0; i < order.size(); ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(value(in_chart("chart-task-" + n)), model().tasks.name_for(order[i])) << i;
    EXPECT_EQ(value(in_chart("chart-first-" + n)),
              WeightRobustness::percent_text(standings->tasks[i].first, standings->settings) + "%")
        << i;
    EXPECT_EQ(value(in_chart("chart-best-" + n)), std::to_string(standings->tasks[i].best)) << i;
    EXPECT_EQ(value(in_chart("chart-worst-" + n)), std::to_string(standings->tasks[i].worst)) << i;
  }
  // What the driver reads is what the canvas shows.
  const std::string canvas = path_of(in_chart("chart-canvas"));
  std::vector<std::string> drawn;
  for (const auto& id : tk::Interp::get().call_list({canvas, "find", "withtag", "standings"}))
    drawn.push_back(tk::Interp::get().call({canvas, "itemcget", id, "-text"}));
  ASSERT_EQ(drawn.size(), 4u * 61u);  // headings and one row per task
  EXPECT_EQ(drawn[0], "Task");
  EXPECT_EQ(drawn[4], value(in_chart("chart-task-0")));
  EXPECT_EQ(drawn[4 * 60 + 3], value(in_chart("chart-worst-59")));

  EXPECT_FALSE(in_view(node(in_chart("chart-task-59")))) << "below the view at the start";
  tk::Interp::get().call({canvas, "yview", "moveto", "1.0"});
  tk::Interp::get().update();
  const Json last = node(in_chart("chart-worst-59"));
  ASSERT_TRUE(in_view(last)) << "the view at the bottom shows the last row";
  const Json view = node(in_chart("chart-canvas"))["coordinates"];
  EXPECT_LE(last["coordinates"]["y2"].get<int>(), view["y2"].get<int>());
  EXPECT_GE(last["coordinates"]["y1"].get<int>(), view["y1"].get<int>());
  // The driver clicks where the cell is drawn: the canvas is there.
  const int x = (last["coordinates"]["x1"].get<int>() + last["coordinates"]["x2"].get<int>()) / 2;
  const int y = (last["coordinates"]["y1"].get<int>() + last["coordinates"]["y2"].get<int>()) / 2;
  EXPECT_EQ(tk::Interp::get().call({"winfo", "containing", std::to_string(x), std::to_string(y)}),
            canvas);
  EXPECT_FALSE(in_view(node(in_chart("chart-task-0"))));
}

// A count too large to make at once fills the standings when it is done.
TEST_F(ChartTest, StandingsCountedInTheBackgroundAreDrawnWhenDone) {
  ASSERT_GT(start_with_large_count(), RobustnessLines::kInlineWork);
  click({"main", "results", "task-chart"});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (value(in_chart("chart-first-0")) == RobustnessLines::kPending &&
         std::chrono::steady_clock::now() < until) {
    tk::Interp::get().update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto standings =
      WeightRobustness::standings(WeightRobustness::snapshot(model(), shown_order()));
  ASSERT_TRUE(standings);
  for (size_t i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(value(in_chart("chart-first-" + n)),
              (standings->sampled ? "about " : "") +
                  WeightRobustness::percent_text(standings->tasks[i].first, standings->settings) +
                  "%");
    EXPECT_EQ(value(in_chart("chart-worst-" + n)), std::to_string(standings->tasks[i].worst));
  }
}

TEST(ChartColours, TextOnEveryColourHasEnoughContrast) {
  ASSERT_EQ(ChartWindow::palette().size(), 7u);
  for (const auto& colour : ChartWindow::palette()) {
    EXPECT_GE(ChartWindow::contrast(colour, ChartWindow::text_colour_on(colour)), 4.5) << colour;
  }
  EXPECT_NEAR(ChartWindow::contrast("#000000", "#ffffff"), 21.0, 1e-9);
  EXPECT_EQ(ChartWindow::text_colour_on("#0072b2"), "#ffffff");
  EXPECT_EQ(ChartWindow::text_colour_on("#f0e442"), "#000000");
}

}  // namespace
}  // namespace ordinex::testing
