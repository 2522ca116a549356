// Screens at any size: a document with more pairs than a window can hold, driven through
// the harness as a test driver does; the wheel scrolling the long lists; the criteria
// screen usable at the default window size.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "gantrel/harness/report_search.h"
#include "support/e2e_test.h"

namespace ordinex::e2e {
namespace {

// A document of n tasks ("task 1" ...) and one criterion, every pair undecided.
std::string many_tasks_document(int n) {
  Json doc = {{"next_task_id", n + 1}, {"next_crit_id", 2}};
  doc["crits"] = {{"c1", {{"name", "cost"}, {"rawrank", 1}, {"rank", 1.0}, {"context", ""}}}};
  doc["tasks"] = Json::object();
  std::vector<std::string> ids;
  for (int t = 1; t <= n; ++t) {
    ids.push_back("t" + std::to_string(t));
    doc["tasks"][ids.back()] = {{"name", "task " + std::to_string(t)}};
  }
  std::sort(ids.begin(), ids.end());
  Json pairs = Json::object();
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t j = i + 1; j < ids.size(); ++j) pairs[ids[i] + "-" + ids[j]] = nullptr;
  doc["comps"] = {{"c1", pairs}};
  return doc.dump(2);
}

class ScreensJourney : public E2eTest {
 protected:
  void open_document(const std::string& name, const std::string& text) {
    std::ofstream(work_dir() / name) << text;
    queue_answer(name, true);
    ASSERT_FALSE(menu({"File", "Open..."}).failed());
  }
  Json saved(const std::string& name) {
    Json answer = harness.send_recv({{"cmd", "save_data"}, {"path", name}});
    EXPECT_EQ(answer.value("value", ""), "ack") << answer.dump();
    return read_json(name);
  }
  // Sends one wheel notch (Button-4 up, Button-5 down) to the widget at path.
  void wheel(const NamePath& path, int button) {
    screen();
    gantrel::NodeResult node = harness.search(path);
    ASSERT_TRUE(node.ok()) << Json(path).dump();
    const Json& c = node.node()["coordinates"];
    Json answer = harness.send_recv({{"cmd", "wheel"},
                                     {"x", (c["x1"].get<int>() + c["x2"].get<int>()) / 2},
                                     {"y", (c["y1"].get<int>() + c["y2"].get<int>()) / 2},
                                     {"button", button}});
    ASSERT_EQ(answer.value("value", ""), "ack") << answer.dump();
  }
  // The compare screen shows its first question in view; Home goes to the top of the list.
  void home() { ASSERT_FALSE(harness.key("Home", {}).failed()); }
  bool in_report(const NamePath& path) {
    screen();
    return harness.exists(path);
  }
};

constexpr int kTasks = 60;
constexpr int kPairs = kTasks * (kTasks - 1) / 2;

TEST_F(ScreensJourney, TheLastPairOfSixtyTasksIsAnsweredAndSaved) {
  open_document("sixty.json", many_tasks_document(kTasks));
  click(task_table_path("task-crit-0"));
  home();
  // Rows go by names from highest to lowest: "task 8" - "task 9" (the model's last pair,
  // compare-1769) at the top, "task 1" - "task 10" (its first, compare-0) at the bottom.
  EXPECT_TRUE(in_report(compare_row_path(kPairs - 1)));
  const NamePath last = compare_row_path(0);
  EXPECT_FALSE(in_report(last));  // far below the rows in view
  click(last);
  EXPECT_EQ(text(last), "<--");
  Json doc = saved("sixty_saved.json");
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["comps"]["c1"]["t1-t10"], 1);
  int decided = 0;
  for (const auto& [compid, result] : doc["comps"]["c1"].items()) decided += !result.is_null();
  EXPECT_EQ(decided, 1);
}

TEST_F(ScreensJourney, TheWheelScrollsTheCompareAndMainScreens) {
  open_document("sixty.json", many_tasks_document(kTasks));
  // Main screen: rows sorted by score (all 0) keep model order; the first row leaves the
  // view after a few notches down and comes back with as many up.
  const NamePath first_task = task_table_path("task-name-0");
  ASSERT_TRUE(in_report(first_task));
  for (int i = 0; i < 5; ++i) wheel(first_task, 5);
  screen();
  EXPECT_FALSE(gantrel::centre_in_view(*harness.content(), first_task));
  for (int i = 0; i < 5; ++i) wheel(task_table_path("task-name-" + std::to_string(3 * 5 + 1)), 4);
  screen();
  EXPECT_TRUE(gantrel::centre_in_view(*harness.content(), first_task));

  // Compare screen: the pair at the top of the view changes with a notch down and comes
  // back with a notch up.
  click(task_table_path("task-crit-0"));
  home();
  const NamePath sheet{"root",   "compare",       "compare-subframe",
                       "scroll", "scroll-canvas", "scroll-frame"};
  auto top_pair = [&] {
    screen();
    gantrel::NodeResult found = harness.search(sheet);
    EXPECT_TRUE(found.ok());
    int best_y = 1 << 30, best = -1;
    for (const Json& child : found.ok() ? found.node()["children"] : Json::array()) {
      const std::string name = child.value("name", "");
      if (name.rfind("compare-", 0) != 0) continue;
      int y = child["coordinates"]["y1"].get<int>();
      if (y < best_y) best_y = y, best = std::stoi(name.substr(8));
    }
    return best;
  };
  const int first = top_pair();
  ASSERT_GE(first, 0);
  wheel(compare_row_path(first), 5);
  EXPECT_NE(top_pair(), first);
  wheel(sheet, 4);
  EXPECT_EQ(top_pair(), first);
}

TEST_F(ScreensJourney, TheCriteriaScreensAddIsClickableAtTheDefaultSize) {
  EXPECT_FALSE(menu({"File", "New"}).failed());
  EXPECT_FALSE(menu({"Other", "Criteria..."}).failed());
  Json root = screen();
  EXPECT_EQ(root["geometry"].get<std::string>().substr(0, 7), "950x750");
  ASSERT_TRUE(gantrel::centre_in_view(*harness.content(), criteria_path("criteria-add")));
  click(criteria_path("criteria-add"));
  EXPECT_EQ(text(crit_table_path("crittable-name-1")), "new1");
  // The Context column is inside the window too.
  ASSERT_TRUE(gantrel::centre_in_view(*harness.content(), crit_table_path("crittable-context-1")));
}

}  // namespace
}  // namespace ordinex::e2e
