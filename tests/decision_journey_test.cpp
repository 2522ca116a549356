// The user's main journey: a new document, tasks added and renamed, criteria added and
// weighted, every pair decided under both criteria, and the ranked table read back.
#include <algorithm>

#include "support/e2e_test.h"

namespace ordinex::e2e {
namespace {

class DecisionJourney : public E2eTest {
 protected:
  std::string task_field(const char* kind, int n) {
    return text(task_table_path(std::string("task-") + kind + "-" + std::to_string(n)));
  }
};

TEST_F(DecisionJourney, NewDocumentToRankedTable) {
  EXPECT_EQ(text(main_path("curr_file")), "not selected");
  EXPECT_FALSE(harness.exists(results_path("results-add")));

  // A new document with three tasks, renamed in place.
  EXPECT_FALSE(menu({"File", "New"}).failed());
  EXPECT_EQ(text(main_path("curr_file")), "*untitled.json");
  click(results_path("results-add"), 3);
  EXPECT_EQ(text(main_path("num_tasks")), "3");
  EXPECT_EQ(task_field("name", 1), "new1");
  const char* names[] = {"Alpha", "Bravo", "Charlie"};
  for (int n = 1; n <= 3; ++n)
    type(task_table_path("task-name-" + std::to_string(n)), names[n - 1]);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(task_field("name", n), names[n - 1]);

  // Two criteria on the criteria screen, the second weighted 2.
  EXPECT_FALSE(menu({"Other", "Criteria..."}).failed());
  click(criteria_path("criteria-add"), 2);
  type(crit_table_path("crittable-name-1"), "Cost");
  type(crit_table_path("crittable-name-2"), "Quality");
  type(crit_table_path("crittable-rawrank-2"), "2");
  EXPECT_EQ(text(crit_table_path("crittable-rank-2")), "67");  // follows the weight at once
  click(criteria_path("criteria-update"));
  EXPECT_EQ(text(crit_table_path("crittable-rank-1")), "33");
  EXPECT_EQ(text(crit_table_path("crittable-rank-2")), "67");
  click(criteria_path("criteria-done"));
  EXPECT_EQ(text(main_path("num_crits")), "2");
  EXPECT_EQ(text(task_table_path("task-crit-0")), "Cost");
  EXPECT_EQ(text(task_table_path("task-crit-1")), "Quality");

  // Pairs in model order: Alpha-Bravo, Alpha-Charlie, Bravo-Charlie. One press prefers
  // the left task, two presses the right one.
  click(task_table_path("task-crit-0"));
  EXPECT_EQ(text(compare_path("compare-crit")), "Compare using criteria: Cost");
  EXPECT_EQ(text(compare_row_path(0)), " ~ ");
  click(compare_row_path(0));     // Alpha over Bravo
  click(compare_row_path(1));     // Alpha over Charlie
  click(compare_row_path(2), 2);  // Charlie over Bravo
  EXPECT_EQ(text(compare_row_path(0)), "<--");
  EXPECT_EQ(text(compare_row_path(2)), "-->");
  click(compare_path("compare-done"));

  click(task_table_path("task-crit-1"));
  EXPECT_EQ(text(compare_path("compare-crit")), "Compare using criteria: Quality");
  click(compare_row_path(0), 2);  // Bravo over Alpha
  click(compare_row_path(1));     // Alpha over Charlie
  // Bravo over Charlie follows from Bravo > Alpha > Charlie and is filled with that answer.
  EXPECT_EQ(text(compare_row_path(2)), "<--");
  click(compare_path("compare-done"));

  // Weights 0.33 and 0.67 over three tasks: wins (2, 1) give 22, 22 and 44 overall;
  // (0, 2) give 0, 45 and 45; (1, 0) give 11, 0 and 11.
  struct Row {
    int n;
    const char* name;
    const char* overall;
    const char* cost;
    const char* quality;
  } rows[] = {{1, "Alpha", "44", "22", "22"},
              {2, "Bravo", "45", "0", "45"},
              {3, "Charlie", "11", "11", "0"}};
  for (const Row& row : rows) {
    EXPECT_EQ(task_field("name", row.n), row.name);
    EXPECT_EQ(task_field("overall-rank", row.n), row.overall) << row.name;
    EXPECT_EQ(text(task_table_path("task-rank-" + std::to_string(row.n) + "-crit-0")), row.cost)
        << row.name;
    EXPECT_EQ(text(task_table_path("task-rank-" + std::to_string(row.n) + "-crit-1")), row.quality)
        << row.name;
  }
  // Rows ordered by overall score, highest first: Bravo, Alpha, Charlie.
  int bravo = top(task_table_path("task-name-2"));
  int alpha = top(task_table_path("task-name-1"));
  int charlie = top(task_table_path("task-name-3"));
  EXPECT_LT(bravo, alpha);
  EXPECT_LT(alpha, charlie);
  EXPECT_EQ(text(main_path("curr_file")), "*untitled.json");
}

}  // namespace
}  // namespace ordinex::e2e
