// Exporting the results table: the Export button beside Add asks for a file through the
// save-file dialog, writes the table as CSV there, and shows an error dialog when it
// cannot; the document and its needs-save mark stay as they were.
#include <filesystem>
#include <fstream>

#include "support/e2e_test.h"
#include "test_support/read_file.h"

namespace ordinex::e2e {
namespace {

using test_support::read_file;

class ExportJourney : public E2eTest {
 protected:
  // Opens a document whose task names hold a comma, double quotes and a non-ASCII
  // letter, with one criterion "Cost" of weight 1.0 under which Bravo beats both others
  // and Alpha against Zürich is undecided. The answers are then changed on the compare
  // screen so that the table has unsaved changes when it is exported.
  void make_decision() {
    std::ofstream(work_dir() / "doc.json", std::ios::binary) << R"({
  "next_task_id": 4,
  "next_crit_id": 2,
  "crits": {"c1": {"name": "Cost", "rawrank": 1, "rank": 1.0, "context": ""}},
  "tasks": {"t1": {"name": "Alpha, Inc"}, "t2": {"name": "Bravo \"B\""},
            "t3": {"name": "Z\u00fcrich"}},
  "comps": {"c1": {"t1-t2": 1, "t1-t3": null, "t2-t3": 0}}
})";
    queue_answer("doc.json", true);
    EXPECT_FALSE(menu({"File", "Open..."}).failed());
    ASSERT_EQ(text(main_path("curr_file")), "doc.json");
    click(task_table_path("task-crit-0"));
    // In this order no step implies another pair (Bravo over Alpha while Zürich is over
    // Bravo, or Bravo over Zürich while Alpha is over Bravo, would fill Alpha against Zürich).
    click(compare_row_path(2));  // Zürich over Bravo becomes undecided
    click(compare_row_path(0));  // Alpha over Bravo becomes Bravo over Alpha
    click(compare_row_path(2));  // then Bravo over Zürich
    click(compare_path("compare-done"));
  }
};

TEST_F(ExportJourney, ExportWritesTheTableAsCsvAndChangesNothingElse) {
  make_decision();
  ASSERT_EQ(text(main_path("curr_file")), "*doc.json");
  dialogs_taken();  // the Open dialog's
  EXPECT_EQ(queue_answer("results.csv", true), 1);
  click(results_path("task-export"));
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"asksaveasfilename:results.csv"}));
  // One criterion of weight 1.0 over 3 tasks: 2 wins score 67, 0 wins 0; equal scores
  // keep the table's order.
  EXPECT_EQ(read_file(work_dir() / "results.csv"),
            "Task,Overall,Cost\r\n"
            "\"Bravo \"\"B\"\"\",67,67\r\n"
            "\"Alpha, Inc\",0,0\r\n"
            "Zürich,0,0\r\n");
  EXPECT_EQ(text(main_path("curr_file")), "*doc.json");
  EXPECT_EQ(text(main_path("num_tasks")), "3");

  // A cancelled dialog writes nothing.
  std::filesystem::remove(work_dir() / "results.csv");
  queue_answer("", true);
  click(results_path("task-export"));
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"asksaveasfilename:"}));
  EXPECT_FALSE(std::filesystem::exists(work_dir() / "results.csv"));
}

TEST_F(ExportJourney, FailedWriteIsShownInAnErrorDialog) {
  make_decision();
  dialogs_taken();
  queue_answer("no-such-dir/results.csv", true);
  queue_answer("ok");
  click(results_path("task-export"));
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"asksaveasfilename:no-such-dir/results.csv",
                                                       "showerror:ok"}));
  EXPECT_FALSE(std::filesystem::exists(work_dir() / "no-such-dir"));
  EXPECT_TRUE(wait_for_stdout("export: cannot write ", std::chrono::seconds(5)));
  EXPECT_EQ(text(main_path("curr_file")), "*doc.json");
}

}  // namespace
}  // namespace ordinex::e2e
