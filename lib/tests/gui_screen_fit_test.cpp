// The screens on small and large windows: whole task names, the result lines under the
// table's last row, the criteria screen's Rank following each weight, and the chart of
// many tasks within the screen, saved whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model.h"
#include "support/screen_fixture.h"
#include "view.h"

namespace ordinex::testing {
namespace {

const std::string kToyota = "Toyota Corolla Hybrid 1.8 (panoramic roof and towbar)";
const std::string kOnix = "Chevrolet Onix (import, S\u00e3o Paulo)";

class FitTest : public ScreenFixture {
 protected:
  std::vector<std::string> name_entry(int n) {
    return {"main", "results", "tasktable", "task-name-" + std::to_string(n)};
  }
  // Tk's view of an entry: "0.0 1.0" when all of its text shows.
  std::string xview(const std::vector<std::string>& names) {
    return interp->call({path_of(names), "xview"});
  }
  void resize(int width, int height) {
    interp->call({"wm", "geometry", ".", std::to_string(width) + "x" + std::to_string(height)});
    interp->update();
    interp->update();  // the table's height is fitted when idle, after grid's layout
  }
  static TestDoc cars(int count) {
    TestDoc doc{{kToyota, kOnix}, {{"cost", 3}, {"comfort", 2}, {"fuel", 1}, {"looks", 1}}, {}};
    for (int i = 3; i <= count; ++i) doc.tasks.push_back("Car number " + std::to_string(i));
    return doc;
  }
  // Width and height of a PNG file's picture, from its header.
  static std::pair<uint32_t, uint32_t> png_size(const std::string& png) {
    auto number = [&](size_t at) {
      uint32_t value = 0;
      for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(png.at(at + i));
      return value;
    };
    return {number(16), number(20)};
  }
};

TEST_F(FitTest, TheTaskColumnGrowsToTheLongestNameAndNamesShowFromTheirStart) {
  start_with(cars(3));
  resize(950, 750);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(xview(name_entry(n)), "0.0 1.0") << n;
  const int column = node(name_entry(0))["coordinates"]["x2"].get<int>() -
                     node(name_entry(0))["coordinates"]["x1"].get<int>();
  const int name_px = std::stoi(interp->call({"font", "measure", "Arial 11", kToyota}));
  EXPECT_LT(column, name_px + 40) << "never much past the longest name";

  // Typed names end with the view at their end; once the focus leaves, the start shows.
  const std::string longer = kToyota + " and a second spare wheel for the long trips";
  type(name_entry(0), longer);
  interp->call({"focus", path_of(name_entry(1))});
  interp->update();
  const std::string view = xview(name_entry(0));
  EXPECT_TRUE(view.starts_with("0.0 ")) << view;

  // A narrow window cuts the longest names; they still show their start, and the whole
  // name shows in a tooltip over the entry.
  resize(520, 600);
  const std::string cut = xview(name_entry(0));
  EXPECT_TRUE(cut.starts_with("0.0 ")) << cut;
  EXPECT_NE(cut, "0.0 1.0");
  const std::string entry = path_of(name_entry(0));
  interp->call({"event", "generate", entry, "<Enter>", "-rootx", "100", "-rooty", "200"});
  interp->update();
  EXPECT_EQ(value({"task-tooltip"}), longer);
  interp->call({"event", "generate", entry, "<Leave>"});
  interp->update();
  // The table stays within the window: the criteria columns scroll sideways.
  EXPECT_LE(node({"main", "results", "tasktable"})["coordinates"]["x2"].get<int>(),
            node({"main"})["coordinates"]["x2"].get<int>());
}

TEST_F(FitTest, ResultLinesStandUnderTheLastRowAndTheTableStartsAtTheTopAfterDone) {
  start_with(cars(3));
  resize(950, 750);
  const auto table = node({"main", "results", "tasktable"})["coordinates"];
  const int robust_top = top({"main", "results", "results-robust"});
  EXPECT_GT(robust_top, table["y2"].get<int>() - 1);
  EXPECT_LT(robust_top, table["y2"].get<int>() + 60) << "the lines follow the last row";
  const int last_row_bottom = node(name_entry(2))["coordinates"]["y2"].get<int>();
  EXPECT_LE(last_row_bottom, table["y2"].get<int>());
}

// Criterion headings (buttons) added after the table was built make its title row taller:
// the table's height follows, and its last row stays whole above the lines.
TEST_F(FitTest, ATableGivenItsFirstCriterionStillShowsItsLastRowWhole) {
  start_with({{"Lisbon", "Oslo", "Rome", "Vienna"}, {}, {}});
  resize(950, 750);
  model().crits.add("Cost");
  view().update_results();
  interp->update();
  interp->update();
  const auto table = node({"main", "results", "tasktable"})["coordinates"];
  const auto last = node(name_entry(3))["coordinates"];
  EXPECT_GT(last["y2"].get<int>(), last["y1"].get<int>()) << "the last row is shown";
  EXPECT_LE(last["y2"].get<int>(), table["y2"].get<int>()) << "and not cut by the table's edge";
  EXPECT_GE(top({"main", "results", "results-robust"}), table["y2"].get<int>());
}

TEST_F(FitTest, ALongTableLeavesTheLinesInViewAndScrollsBackToItsTopAfterDone) {
  start_with(cars(60));
  resize(950, 600);
  const int window_bottom = node({"main"})["coordinates"]["y2"].get<int>();
  EXPECT_LE(node({"main", "results", "results-flip"})["coordinates"]["y2"].get<int>(),
            window_bottom);
  EXPECT_LE(node({"main", "results", "results-robust"})["coordinates"]["y2"].get<int>(),
            window_bottom);
  const std::string table = path_of({"main", "results", "tasktable"});
  interp->call({"event", "generate", table, "<Key-End>"});
  for (int i = 0; i < 30; ++i) interp->call({"event", "generate", table, "<Button-5>"});
  interp->update();
  ASSERT_EQ(node(name_entry(0))["coordinates"]["y1"], node(name_entry(0))["coordinates"]["y2"])
      << "the first row is scrolled out of view";
  click({"main", "results", "tasktable", "task-crit-0"});
  click({"compare", "compare-done"});
  interp->update();
  EXPECT_NE(node(name_entry(0))["coordinates"]["y1"], node(name_entry(0))["coordinates"]["y2"])
      << "after Done the table shows its first row";
}

TEST_F(FitTest, CriteriaRankFollowsEachAcceptedRawWeightAndTheScreenTakesTheWidth) {
  start_with({{"A", "B"}, {{"cost", 1}, {"speed", 1}}, {}});
  resize(1400, 700);
  menu_click({"Other", "Criteria..."});
  interp->update();
  const std::vector<std::string> rank0{"criteria", "crittable", "crittable-rank-0"};
  const std::vector<std::string> rank1{"criteria", "crittable", "crittable-rank-1"};
  EXPECT_EQ(value(rank0), "50");
  type({"criteria", "crittable", "crittable-rawrank-0"}, "3");
  EXPECT_EQ(value(rank0), "75");
  EXPECT_EQ(value(rank1), "25");
  type({"criteria", "crittable", "crittable-rawrank-0"}, "9");  // refused: ranks stay
  EXPECT_EQ(value(rank0), "75");
  EXPECT_EQ(state({"criteria", "criteria-update"}), "normal");
  const auto table = node({"criteria", "crittable"})["coordinates"];
  EXPECT_GT(table["x2"].get<int>() - table["x1"].get<int>(), 1100)
      << "the criteria table uses the window's width";
}

TEST_F(FitTest, AChartOfThirtyTasksFitsTheScreenWithNamesApartAndSavesEveryTask) {
  start_with(cars(30));
  resize(950, 750);
  click({"main", "results", "task-chart"});
  interp->update();
  const std::string canvas = path_of({"chart", "chart-canvas"});
  const std::string top_path = interp->call({"winfo", "toplevel", canvas});
  const int screen_w = std::stoi(interp->call({"winfo", "screenwidth", "."}));
  const int screen_h = std::stoi(interp->call({"winfo", "screenheight", "."}));
  EXPECT_GE(std::stoi(interp->call({"winfo", "rootx", top_path})), 0);
  EXPECT_GE(std::stoi(interp->call({"winfo", "rooty", top_path})), 0);
  EXPECT_LE(std::stoi(interp->call({"winfo", "rootx", top_path})) +
                std::stoi(interp->call({"winfo", "width", top_path})),
            screen_w);
  EXPECT_LE(std::stoi(interp->call({"winfo", "rooty", top_path})) +
                std::stoi(interp->call({"winfo", "height", top_path})),
            screen_h);

  // One name per row, rows at least 18 px apart, none reaching past the canvas's left.
  std::vector<std::vector<double>> boxes;
  for (const auto& id : interp->call_list({canvas, "find", "withtag", "name"})) {
    std::vector<double> box;
    for (const auto& c : interp->call_list({canvas, "bbox", id})) box.push_back(std::stod(c));
    boxes.push_back(box);
  }
  ASSERT_EQ(boxes.size(), 30u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GE(boxes[i][0], 0) << i;
    if (i > 0) {
      EXPECT_GE(boxes[i][1], boxes[i - 1][3]) << "names " << i - 1 << " and " << i;
    }
  }
  // The longest name is cut with "…" and shows whole in a tooltip.
  const auto cut = interp->call_list({canvas, "find", "withtag", "cut"});
  if (!cut.empty()) {
    EXPECT_TRUE(interp->call({canvas, "itemcget", cut[0], "-text"}).ends_with("\u2026"));
  }

  queue_answer("chart30.png", true);
  click({"chart", "chart-save"});
  const auto [width, height] = png_size(read_file("chart30.png"));
  EXPECT_EQ(width, static_cast<uint32_t>(std::stoi(interp->call({"winfo", "width", canvas}))));
  EXPECT_GE(height, 30u * 18u) << "every task's row is in the picture";
  click({"chart", "chart-close"});
  EXPECT_FALSE(exists({"chart"}));
}

TEST_F(FitTest, AChartOfThreeHundredTasksScrollsAndSavesThemAllInOnePicture) {
  start_with(cars(300));
  click({"main", "results", "task-chart"});
  interp->update();
  const std::string canvas = path_of({"chart", "chart-canvas"});
  const int view = std::stoi(interp->call({"winfo", "height", canvas}));
  const int screen_h = std::stoi(interp->call({"winfo", "screenheight", "."}));
  EXPECT_LT(view, screen_h);
  const auto region = interp->call_list({canvas, "cget", "-scrollregion"});
  ASSERT_EQ(region.size(), 4u);
  EXPECT_GE(std::stoi(region[3]), 300 * 18);

  queue_answer("chart300.png", true);
  click({"chart", "chart-save"});
  const auto [width, height] = png_size(read_file("chart300.png"));
  EXPECT_GT(width, 0u);
  EXPECT_EQ(height, static_cast<uint32_t>(std::stoi(region[3])));
  // The view is put back where it was.
  EXPECT_EQ(interp->call_list({canvas, "yview"}).at(0), "0.0");
  // Escape closes the chart.
  interp->call({"focus", "-force", canvas});
  interp->call({"event", "generate", canvas, "<Key-Escape>"});
  interp->update();
  EXPECT_FALSE(exists({"chart"}));
}

}  // namespace
}  // namespace ordinex::testing
