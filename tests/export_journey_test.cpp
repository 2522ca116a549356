// Exporting the results table: the Export button beside Add asks for a file through the
// save-file dialog, writes the table as CSV there, and shows an error dialog when it
// cannot; the document and its needs-save mark stay as they were.
#include "support/e2e_test.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ordinex::e2e {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ExportJourney : public E2eTest {
 protected:
  // A new document: tasks named with a comma, quotes and a non-ASCII letter, one
  // criterion "Cost" under which the second task beats both others.
  void make_decision() {
    EXPECT_FALSE(menu({"File", "New"}).failed());
    click(results_path("results-add"), 3);
    type(task_table_path("task-name-1"), "Alpha, Inc");
    type(task_table_path("task-name-2"), "Bravo \"B\"");
    type(task_table_path("task-name-3"), "Zürich");
    EXPECT_FALSE(menu({"Other", "Criteria..."}).failed());
    click(criteria_path("criteria-add"));
    type(crit_table_path("crittable-name-1"), "Cost");
    click(criteria_path("criteria-update"));
    click(criteria_path("criteria-done"));
    click(task_table_path("task-crit-0"));
    click(compare_row_path(0), 2);  // Bravo over Alpha
    click(compare_row_path(2));     // Bravo over Zürich
    click(compare_path("compare-done"));
  }
};

TEST_F(ExportJourney, ExportWritesTheTableAsCsvAndChangesNothingElse) {
  make_decision();
  ASSERT_EQ(text(main_path("curr_file")), "*untitled.json");
  EXPECT_EQ(queue_answer("results.csv", true), 1);
  click(results_path("task-export"));
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"asksaveasfilename:results.csv"}));
  // One criterion of weight 1.0 over 3 tasks: 2 wins score 67, 0 wins 0; equal scores
  // keep the table's order.
  EXPECT_EQ(read_file(program.work_dir() / "results.csv"),
            "Task,Overall,Cost\r\n"
            "\"Bravo \"\"B\"\"\",67,67\r\n"
            "\"Alpha, Inc\",0,0\r\n"
            "Zürich,0,0\r\n");
  EXPECT_EQ(text(main_path("curr_file")), "*untitled.json");
  EXPECT_EQ(text(main_path("num_tasks")), "3");

  // A cancelled dialog writes nothing.
  std::filesystem::remove(program.work_dir() / "results.csv");
  queue_answer("", true);
  click(results_path("task-export"));
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"asksaveasfilename:"}));
  EXPECT_FALSE(std::filesystem::exists(program.work_dir() / "results.csv"));
}

TEST_F(ExportJourney, FailedWriteIsShownInAnErrorDialog) {
  make_decision();
  queue_answer("no-such-dir/results.csv", true);
  queue_answer("ok");
  click(results_path("task-export"));
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"asksaveasfilename:no-such-dir/results.csv",
                                                       "showerror:ok"}));
  EXPECT_FALSE(std::filesystem::exists(program.work_dir() / "no-such-dir"));
  EXPECT_TRUE(program.wait_for_stdout("export: cannot write ", std::chrono::seconds(5)));
  EXPECT_EQ(text(main_path("curr_file")), "*untitled.json");
}

}  // namespace
}  // namespace ordinex::e2e
