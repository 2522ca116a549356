// The results area and task table of the main screen, read and driven through the
// automation agent as a test driver would.
#include <gtest/gtest.h>

#include "model.h"
#include "mvc_view/frame_main.h"
#include "mvc_view/frame_task_table.h"
#include "support/screen_fixture.h"
#include "view.h"

namespace ordinex::testing {
namespace {

using Rows = std::vector<std::vector<std::string>>;

class ResultsTest : public ScreenFixture {
 protected:
  const std::vector<std::string> table{"main", "results", "tasktable"};
  std::vector<std::string> in_table(const std::string& name) {
    return {"main", "results", "tasktable", name};
  }
  // The main screen's warning line is its first widget; it has no automation name.
  std::string main_warning() {
    return node({"main"})["children"][0].value("value", std::string("<none>"));
  }
};

TEST_F(ResultsTest, EmptyDocumentShowsTitleRowAndAddMakesFirstRow) {
  start_new();
  EXPECT_EQ(value({"main", "results", "results-add"}), "Add");
  EXPECT_EQ(rows_of(table), (Rows{{" ", "Task", "Overall"}}));

  click({"main", "results", "results-add"});
  EXPECT_EQ(value(in_table("task-del-1")), "*");
  EXPECT_EQ(value(in_table("task-name-1")), "new1");
  EXPECT_EQ(value(in_table("task-overall-rank-1")), "0");
  EXPECT_EQ(value({"main", "num_tasks"}), "1");
  EXPECT_EQ(model().tasks.names(), std::vector<std::string>{"new1"});
  EXPECT_EQ(value({"main", "curr_file"}), "*untitled.json");

  click({"main", "results", "results-add"});
  EXPECT_EQ(value(in_table("task-name-2")), "new2");
  EXPECT_EQ(rows_of(table).size(), 3u);
}

TEST_F(ResultsTest, AddAppendsStarsWhileTheDefaultNameIsTaken) {
  start_with({{"new2", "new3"}, {}, {}});  // next task number 3
  click({"main", "results", "results-add"});
  EXPECT_EQ(model().tasks.names(), (std::vector<std::string>{"new2", "new3", "new3*"}));
  EXPECT_EQ(value(in_table("task-name-3")), "new3*");  // {n} = rows before the add: 3
}

TEST_F(ResultsTest, HeadingsShowWhetherAllPairsAreDecided) {
  start_with({{"A"}, {{"cost", 1}, {"speed", 1}}, {}});
  EXPECT_EQ(value(in_table("task-crit-0")), "cost");
  EXPECT_EQ(value(in_table("task-crit-1")), "speed");
  // One task: no pairs, so nothing is open.
  EXPECT_EQ(option(in_table("task-crit-0"), "-highlightbackground"), "lightgreen");

  click({"main", "results", "results-add"});
  EXPECT_EQ(value(in_table("task-rank-2-crit-0")), "0");  // {n}: two rows were in the table
  EXPECT_EQ(value(in_table("task-rank-2-crit-1")), "0");
  EXPECT_EQ(option(in_table("task-crit-0"), "-highlightbackground"), "red");
  EXPECT_EQ(option(in_table("task-crit-1"), "-highlightbackground"), "red");

  model().comps.compare("c1", "t1", "t2", 1);
  view().show_main_frame();
  EXPECT_EQ(option(in_table("task-crit-0"), "-highlightbackground"), "lightgreen");
  EXPECT_EQ(option(in_table("task-crit-1"), "-highlightbackground"), "red");
  EXPECT_EQ(value(in_table("task-rank-0-crit-0")), "25");  // weight 0.5 x 1 win / 2 tasks
}

TEST_F(ResultsTest, NameChecksWarnAndKeepTheModelName) {
  start_with({{"A", "B"}, {}, {}});
  const auto name0 = in_table("task-name-0");

  type(name0, "");
  EXPECT_EQ(main_warning(), "task name must be 1 character or longer");
  EXPECT_EQ(model().tasks.name_for("t1"), "A");

  type(name0, "B");
  EXPECT_EQ(main_warning(), "task \"B\" already exists");
  EXPECT_EQ(model().tasks.name_for("t1"), "A");
  EXPECT_EQ(value(name0), "B");  // the entry shows what was typed

  type(name0, "  Alpha  ");
  EXPECT_EQ(main_warning(), "");
  EXPECT_EQ(model().tasks.name_for("t1"), "Alpha");
  EXPECT_TRUE(model().needs_save());
}

// The entry never goes on showing a name the model did not take: leaving it (focus out or
// Enter) puts the stored name back and says so; accepted edits stay immediate.
TEST_F(ResultsTest, RejectedNameIsPutBackOnFocusOutOrEnter) {
  start_with({{"A", "Join a choir"}, {}, {}});
  const auto name0 = in_table("task-name-0");
  const std::string entry0 = path_of(name0);
  const std::string entry1 = path_of(in_table("task-name-1"));

  type(name0, "Join a choir");  // each keystroke checked: the prefix "Join a choi" is taken
  EXPECT_EQ(model().tasks.name_for("t1"), "Join a choi");
  EXPECT_EQ(value(name0), "Join a choir");
  EXPECT_EQ(main_warning(), "task \"Join a choir\" already exists");

  interp->call({"event", "generate", entry0, "<Return>"});
  interp->update();
  EXPECT_EQ(value(name0), "Join a choi");
  EXPECT_EQ(main_warning(), "task name kept as \"Join a choi\"");

  type(name0, "");
  EXPECT_EQ(model().tasks.name_for("t1"), "Join a choi");
  interp->call({"focus", "-force", entry1});  // focus out; the next entry's focus-in passes
  interp->update();
  EXPECT_EQ(value(name0), "Join a choi");
  EXPECT_EQ(main_warning(), "task name kept as \"Join a choi\"");
  EXPECT_EQ(model().tasks.names(), (std::vector<std::string>{"Join a choi", "Join a choir"}));

  // An accepted name stays as typed; leaving shows it without its surrounding blanks.
  type(name0, " Sing ");
  EXPECT_EQ(main_warning(), "");
  EXPECT_EQ(model().tasks.name_for("t1"), "Sing");
  interp->call({"focus", "-force", entry1});
  interp->update();
  EXPECT_EQ(value(name0), "Sing");
  EXPECT_EQ(main_warning(), "");
}

// Two tasks that tie after the second of them led go back to the document's task order in
// the table, and the CSV lists them in that same order.
TEST_F(ResultsTest, ExportedCsvListsATieInTaskOrderAsTheTableDoes) {
  start_with({{"Alpha", "Bravo"}, {{"Cost", 1}}, {}});
  model().comps.compare("c1", "t2", "t1", 1);  // Bravo leads and moves up
  view().show_main_frame();
  ASSERT_EQ(rows_of(table)[1][1], "Bravo");
  model().comps.compare("c1", "t2", "t1", std::nullopt);  // a tie again
  view().show_main_frame();
  ASSERT_EQ(rows_of(table).size(), 3u);
  EXPECT_EQ(rows_of(table)[1][1], "Alpha");  // equal scores in task order
  EXPECT_EQ(rows_of(table)[2][1], "Bravo");

  queue_answer("ties.csv", true);
  click({"main", "results", "task-export"});
  EXPECT_EQ(read_file("ties.csv"), "Task,Overall,Cost\r\nAlpha,0,0\r\nBravo,0,0\r\n");
}

// Twelve criteria do not fit a 950-pixel window: the criteria columns scroll sideways
// (Shift + wheel, the horizontal scroll bar) together with their headings, while the
// task's name and its overall score stay in place.
TEST_F(ResultsTest, WideTableScrollsItsCriteriaColumnsSidewaysAtTheWindowsWidth) {
  TestDoc doc{{"Alpha", "Bravo"}, {}, {}};
  for (int i = 1; i <= 12; ++i) doc.crits.push_back({"criterion " + std::to_string(i), 1});
  start_with(doc);
  interp->call({"wm", "geometry", ".", "950x750+0+0"});
  interp->update();
  auto box = [&](const std::string& name) { return node(in_table(name))["coordinates"]; };
  auto shown = [&](const std::string& name) { return box(name)["x2"] > box(name)["x1"]; };
  auto left = [&](const std::string& name) { return box(name)["x1"].get<int>(); };
  auto right = [&](const std::string& name) { return box(name)["x2"].get<int>(); };

  EXPECT_TRUE(shown("task-crit-0"));
  EXPECT_FALSE(shown("task-crit-11"));
  int last_shown = 0;
  while (last_shown < 11 && shown("task-crit-" + std::to_string(last_shown + 1))) ++last_shown;
  EXPECT_LE(right("task-crit-" + std::to_string(last_shown)), 950);
  const std::string results =
      interp->call({"winfo", "parent", path_of({"main", "results", "results-add"})});
  std::string xbar;
  for (const auto& child : interp->call_list({"winfo", "children", results}))
    if (interp->call({"winfo", "class", child}) == "Scrollbar" &&
        interp->call({child, "cget", "-orient"}) == "horizontal")
      xbar = child;
  ASSERT_NE(xbar, "");
  EXPECT_EQ(interp->call({"winfo", "ismapped", xbar}), "1");

  const int name_x = left("task-name-0"), overall_x = left("task-overall-rank-0");
  const int first_x = left("task-crit-0");
  interp->call({"event", "generate", path_of(in_table("task-name-0")), "<Shift-Button-5>"});
  interp->update();
  EXPECT_FALSE(shown("task-crit-0"));
  EXPECT_EQ(left("task-crit-1"), first_x);         // the heading moved left by one column...
  EXPECT_EQ(left("task-rank-0-crit-1"), first_x);  // ...with its scores
  EXPECT_EQ(left("task-name-0"), name_x);
  EXPECT_EQ(left("task-overall-rank-0"), overall_x);

  // The scroll bar to its end: the last criterion is in view, inside the window.
  interp->call({interp->call({xbar, "cget", "-command"}), "moveto", "1.0"});
  interp->update();
  EXPECT_TRUE(shown("task-crit-11"));
  EXPECT_LE(right("task-crit-11"), 950);
  EXPECT_EQ(left("task-name-0"), name_x);

  // A window wide enough for every column (2-pixel focus rings included) needs no
  // sideways scrolling.
  interp->call({"wm", "geometry", ".", "1640x750+0+0"});
  interp->update();
  EXPECT_TRUE(shown("task-crit-0"));
  EXPECT_TRUE(shown("task-crit-11"));
  EXPECT_EQ(interp->call({"winfo", "ismapped", xbar}), "0");

  // Small: the scroll bars stay inside the window (below its menu bar).
  interp->call({"wm", "geometry", ".", "520x420+0+0"});
  interp->update();
  auto root = [&](const char* what) { return std::stoi(interp->call({"winfo", what, "."})); };
  for (const std::string& bar : interp->call_list({"winfo", "children", results})) {
    if (interp->call({"winfo", "class", bar}) != "Scrollbar") continue;
    auto get = [&](const char* what) { return std::stoi(interp->call({"winfo", what, bar})); };
    EXPECT_EQ(interp->call({"winfo", "ismapped", bar}), "1") << bar;
    EXPECT_LE(get("rootx") + get("width"), root("rootx") + root("width")) << bar;
    EXPECT_LE(get("rooty") + get("height"), root("rooty") + root("height")) << bar;
  }
}

TEST_F(ResultsTest, NameWithTclSyntaxIsStoredLiterally) {
  start_with({{"A"}, {}, {}});
  // Typed through Tk's own insert: the agent only types characters that name a key.
  const std::string entry = path_of(in_table("task-name-0"));
  interp->call({entry, "delete", "0", "end"});
  interp->call({entry, "insert", "0", "[exit 3] $x {y"});
  EXPECT_EQ(model().tasks.name_for("t1"), "[exit 3] $x {y");
  EXPECT_EQ(main_warning(), "");
}

TEST_F(ResultsTest, DeleteAsksAndCancelKeepsEverything) {
  start_with({{"A", "B", "C"}, {{"cost", 1}}, {{0, "t1-t2", 1}}});
  queue_answer("cancel");
  click(in_table("task-del-1"));
  EXPECT_EQ(model().tasks.num(), 3);
  EXPECT_TRUE(exists(in_table("task-name-1")));
  EXPECT_EQ(value({"main", "num_tasks"}), "3");

  queue_answer("ok");
  click(in_table("task-del-1"));
  EXPECT_EQ(model().tasks.names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_FALSE(exists(in_table("task-name-1")));
  EXPECT_EQ(value({"main", "num_tasks"}), "2");
  // A no longer has its win over B: every remaining score is refreshed.
  EXPECT_EQ(value(in_table("task-overall-rank-0")), "0");
  EXPECT_EQ(rows_of(table).size(), 3u);
}

TEST_F(ResultsTest, EqualScoresKeepCreationOrderAndARisingRowMovesUp) {
  start_with({{"A", "B", "C"}, {{"cost", 1}}, {}});
  EXPECT_LT(top(in_table("task-name-0")), top(in_table("task-name-1")));
  EXPECT_LT(top(in_table("task-name-1")), top(in_table("task-name-2")));

  model().comps.compare("c1", "t3", "t1", 1);  // C beats A
  view().show_main_frame();
  EXPECT_EQ(value(in_table("task-overall-rank-2")), "33");
  EXPECT_LT(top(in_table("task-name-2")), top(in_table("task-name-0")));
  EXPECT_LT(top(in_table("task-name-0")), top(in_table("task-name-1")));  // A and B still tied
}

// Headings left to right, read from the report.
std::vector<std::string> headings(const Rows& rows) {
  return rows.empty() || rows[0].size() < 3
             ? std::vector<std::string>{}
             : std::vector<std::string>(rows[0].begin() + 3, rows[0].end());
}

TEST_F(ResultsTest, TenAndMoreCriteriaKeepTheModelOrderThroughChanges) {
  TestDoc doc{{"A", "B"}, {}, {}};
  for (int c = 1; c <= 11; ++c) doc.crits.emplace_back("k" + std::to_string(c), 1);
  start_with(doc);
  interp->call({"wm", "geometry", ".", "1590x900+0+0"});  // room for every column
  auto& crits = model().crits;
  auto check = [&](const char* step) {
    const Rows rows = rows_of(table);
    EXPECT_EQ(headings(rows), crits.names()) << step;
    for (const auto& row : rows) EXPECT_EQ(row.size(), 3 + crits.ids().size()) << step;
  };
  check("loaded");
  crits.add("k12");
  view().update_results();
  check("added c12");
  crits.remove("c2");
  crits.remove("c10");
  view().update_results();
  check("removed c2 and c10");
  crits.add("k13");
  crits.remove("c1");
  crits.add("k14");
  view().update_results();
  check("added c13 and c14, removed c1");
  // Headings keep the automation names they were made with.
  EXPECT_EQ(value(in_table("task-crit-2")), "k3");
  EXPECT_FALSE(exists(in_table("task-crit-0")));
}

TEST_F(ResultsTest, ColumnKeepingFollowsTheWorkedExample) {
  start_with({{"A"}, {{"A", 1}, {"B", 1}}, {}});
  model().crits.add("C");
  view().update_results();
  EXPECT_EQ(value(in_table("task-crit-2")), "C");
  model().crits.remove("c1");
  view().update_results();
  EXPECT_FALSE(exists(in_table("task-crit-0")));
  EXPECT_EQ(value(in_table("task-crit-1")), "B");
  EXPECT_EQ(value(in_table("task-crit-2")), "C");
}

TEST_F(ResultsTest, LongTaskNameWidensTheTaskColumnAndNeverNarrowsIt) {
  const std::string long_name(30, 'x');
  start_with({{long_name, "b"}, {}, {}});
  EXPECT_EQ(FrameTaskTable::min_task_width, 30);
}

TEST_F(ResultsTest, HeadingOpensTheCompareScreenOfItsCriterion) {
  start_with({{"A", "B"}, {{"cost", 1}, {"speed", 1}}, {}});
  click(in_table("task-crit-1"));
  EXPECT_EQ(value({"compare", "compare-crit"}), "Compare using criteria: speed");
  EXPECT_EQ(interp->call({"winfo", "ismapped", view().main_frame()->frame().path()}), "0");
}

}  // namespace
}  // namespace ordinex::testing
