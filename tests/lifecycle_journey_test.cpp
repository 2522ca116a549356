// The document's lifecycle when things go wrong or screens are in the way: a save that
// fails keeps the document in every flow that would leave it, menus chosen on the compare
// screen show the screen they mean, a Recent entry over an open document shows only the
// new one, and the window comes back where it was.
#include <filesystem>
#include <fstream>

#include "support/e2e_test.h"
#include "test_support/read_file.h"

namespace ordinex::e2e {
namespace {

namespace fs = std::filesystem;

class LifecycleJourney : public E2eTest {
 protected:
  bool start_in_set_up() const override { return false; }

  void write(const std::string& name, const std::string& text) {
    const fs::path path = work_dir() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string read(const std::string& name) { return test_support::read_file(work_dir() / name); }
  // A document with the given task names and, when crit is given, one criterion.
  void write_document(const std::string& name, const std::vector<std::string>& tasks,
                      const std::string& crit = "") {
    Json doc = Json::object();
    doc["next_task_id"] = tasks.size() + 1;
    doc["next_crit_id"] = crit.empty() ? 1 : 2;
    doc["crits"] = Json::object();
    if (!crit.empty()) doc["crits"]["c1"] = {{"name", crit}, {"rawrank", 1}};
    doc["tasks"] = Json::object();
    for (size_t i = 0; i < tasks.size(); ++i)
      doc["tasks"]["t" + std::to_string(i + 1)] = {{"name", tasks[i]}};
    doc["comps"] = Json::object();
    write(name, doc.dump(2));
  }
  void write_recent(const std::vector<std::string>& paths) {
    write("out/app_status.json", Json({{"recent_files", paths}, {"win_geometry", {0, 0}}}).dump());
  }
  void queue_answers(const std::vector<Json>& answers) {
    bool first = true;
    for (const Json& answer : answers) {
      queue_answer(answer, first);
      first = false;
    }
  }
  std::string curr_file() { return text(main_path("curr_file")); }
};

TEST_F(LifecycleJourney, AFailedSaveKeepsTheDocumentWhateverTheFlow) {
  write_document("other.json", {"Other"});
  write_recent({"other.json"});
  ASSERT_NO_FATAL_FAILURE(start_program());
  EXPECT_FALSE(menu({"File", "New"}).failed());
  click(results_path("results-add"));
  queue_answer("plan.json", true);
  EXPECT_FALSE(menu({"File", "Save As..."}).failed());
  click(results_path("results-add"));
  ASSERT_EQ(curr_file(), "*plan.json");

  // The document's place is taken by a directory: nothing can be written there.
  fs::remove(work_dir() / "plan.json");
  fs::create_directory(work_dir() / "plan.json");

  struct Flow {
    NamePath menu_path;
    std::vector<Json> answers;
    std::vector<std::string> dialogs;
  } flows[] = {
      {{"File", "Save"}, {"ok"}, {"showerror:ok"}},
      {{"File", "Save As..."},
       {"plan.json", "ok"},
       {"asksaveasfilename:plan.json", "showerror:ok"}},
      {{"File", "Close"}, {"yes", "ok"}, {"askyesno:yes", "showerror:ok"}},
      {{"File", "Recent...", "other.json"}, {"yes", "ok"}, {"askyesno:yes", "showerror:ok"}},
      {{"File", "Exit"}, {"yes", "ok"}, {"askyesno:yes", "showerror:ok"}},
  };
  for (const Flow& flow : flows) {
    const std::string name = Json(flow.menu_path).dump();
    queue_answers(flow.answers);
    EXPECT_FALSE(menu(flow.menu_path).failed()) << name;
    EXPECT_EQ(dialogs_taken(), flow.dialogs) << name;
    ASSERT_TRUE(program.running()) << name;
    EXPECT_EQ(curr_file(), "*plan.json") << name;
    EXPECT_EQ(text(main_path("num_tasks")), "2") << name;
  }
  // Still modified: Close asks again, and the work can be saved elsewhere.
  queue_answer("rescue.json", true);
  EXPECT_FALSE(menu({"File", "Save As..."}).failed());
  EXPECT_EQ(curr_file(), "rescue.json");
  EXPECT_EQ(read_json("rescue.json")["tasks"].size(), 2u);
  EXPECT_EQ(read_json("out/app_status.json")["recent_files"],
            Json::array({"rescue.json", "plan.json", "other.json"}));
}

TEST_F(LifecycleJourney, MenusChosenOnTheCompareScreenShowTheirScreen) {
  write_document("pair.json", {"Alpha", "Bravo"}, "Cost");
  write_recent({"pair.json"});
  ASSERT_NO_FATAL_FAILURE(start_program());

  // Close from the compare screen: the main screen, and New then works on it.
  EXPECT_FALSE(menu({"File", "Recent...", "pair.json"}).failed());
  click(task_table_path("task-crit-0"));
  ASSERT_EQ(text(compare_path("compare-crit")), "Compare using criteria: Cost");
  queue_answer("no", true);  // the load completed the missing pairs: a change
  EXPECT_FALSE(menu({"File", "Close"}).failed());
  EXPECT_EQ(curr_file(), "not selected");
  EXPECT_FALSE(menu({"File", "New"}).failed());
  click(results_path("results-add"));
  EXPECT_EQ(text(main_path("num_tasks")), "1");
  EXPECT_EQ(curr_file(), "*untitled.json");

  // Criteria... from the compare screen: the criteria screen, and it works.
  queue_answer("ok", true);
  EXPECT_FALSE(menu({"File", "Close"}).failed());
  EXPECT_FALSE(menu({"File", "Recent...", "pair.json"}).failed());
  click(task_table_path("task-crit-0"));
  ASSERT_EQ(text(compare_path("compare-crit")), "Compare using criteria: Cost");
  EXPECT_FALSE(menu({"Other", "Criteria..."}).failed());
  click(criteria_path("criteria-add"));
  EXPECT_EQ(text(crit_table_path("crittable-name-2")), "new2");
}

TEST_F(LifecycleJourney, ARecentEntryOverAnOpenDocumentShowsOnlyTheNewOne) {
  write_document("a.json", {"Alpha", "Bravo"});
  write_document("b.json", {"Charlie"});
  write_recent({"b.json", "a.json"});
  ASSERT_NO_FATAL_FAILURE(start_program());
  EXPECT_FALSE(menu({"File", "Recent...", "a.json"}).failed());
  ASSERT_EQ(text(task_table_path("task-name-1")), "Bravo");
  const std::string a_before = read("a.json");

  // The entry of a torn-off copy of the submenu stays usable while a.json is open.
  EXPECT_FALSE(menu({"File", "Recent...", "b.json"}).failed());
  EXPECT_TRUE(dialogs_taken().empty()) << "a saved document is left without a question";
  EXPECT_EQ(curr_file(), "b.json");
  EXPECT_EQ(text(main_path("num_tasks")), "1");
  screen();
  EXPECT_FALSE(harness.exists(task_table_path("task-name-1")));
  EXPECT_EQ(text(task_table_path("task-name-0")), "Charlie");

  // A rename lands in the loaded document, and the other one is untouched.
  type(task_table_path("task-name-0"), "Delta");
  EXPECT_FALSE(menu({"File", "Save"}).failed());
  EXPECT_EQ(read_json("b.json")["tasks"]["t1"]["name"], "Delta");
  EXPECT_EQ(read("a.json"), a_before);
}

// Without a window manager the first start's place (+0+-69, room for a desktop bar) would
// leave the menu bar above the screen: the window is moved onto it, and three starts in a
// row keep that one place.
TEST_F(LifecycleJourney, TheWindowIsOnTheScreenAndComesBackWhereItWas) {
  Json places[3];
  for (Json& place : places) {
    ASSERT_NO_FATAL_FAILURE(start_program());
    const Json report = screen();
    place = {report["geometry"], report["coordinates"]};
    menu({"File", "Exit"});  // the window goes away; an answer may not come
    ASSERT_EQ(program.wait_exit(std::chrono::seconds(15)), 0);
    harness.term();
    harness.init();
  }
  EXPECT_EQ(places[0][0], "950x750+0+0");
  // The window's own area starts below the menu bar, which is now on the screen.
  EXPECT_GT(places[0][1]["y1"], 0);
  EXPECT_EQ(places[1], places[0]);
  EXPECT_EQ(places[2], places[0]);
}

}  // namespace
}  // namespace ordinex::e2e
