// Leaving the program through File, Exit: the questions about unsaved work, the answers
// that keep the window, and the answers that end the program.
#include "support/e2e_test.h"

namespace ordinex::e2e {
namespace {

using ExitJourney = E2eTest;

TEST_F(ExitJourney, CancelKeepsTheWindowAndYesSavesBeforeLeaving) {
  EXPECT_FALSE(menu({"File", "New"}).failed());

  // An untitled document: Cancel keeps the program running with the document.
  queue_answer("cancel", true);
  EXPECT_FALSE(menu({"File", "Exit"}).failed());
  EXPECT_EQ(dialogs_taken(), (std::vector<std::string>{"askokcancel:cancel"}));
  EXPECT_TRUE(program.running());
  EXPECT_EQ(text(main_path("curr_file")), "*untitled.json");

  // A titled document with unsaved changes: Yes saves it and the program ends with 0.
  queue_answer("keep.json", true);
  EXPECT_FALSE(menu({"File", "Save As..."}).failed());
  click(results_path("results-add"));
  EXPECT_EQ(text(main_path("curr_file")), "*keep.json");
  queue_answer("yes", true);
  menu({"File", "Exit"});  // the window goes away; an answer may not come
  EXPECT_EQ(program.wait_exit(std::chrono::seconds(15)), 0);
  EXPECT_EQ(read_json("keep.json")["tasks"].size(), 1u);
  Json status = read_json("out/app_status.json");
  EXPECT_TRUE(status["win_geometry"].is_array()) << status.dump();
}

TEST_F(ExitJourney, NoLeavesWithoutSaving) {
  EXPECT_FALSE(menu({"File", "New"}).failed());
  queue_answer("draft.json", true);
  EXPECT_FALSE(menu({"File", "Save As..."}).failed());
  click(results_path("results-add"));
  queue_answer("no", true);
  menu({"File", "Exit"});
  EXPECT_EQ(program.wait_exit(std::chrono::seconds(15)), 0);
  EXPECT_EQ(read_json("draft.json")["tasks"].size(), 0u);
}

}  // namespace
}  // namespace ordinex::e2e
