// The whole decision workflow done once by hand through the agent, from a new document to
// the saved file: the file holds what the actions mean.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/screen_fixture.h"

namespace ordinex::testing {
namespace {

class WorkflowTest : public ScreenFixture {};

TEST_F(WorkflowTest, SavedDocumentHoldsWhatTheActionsMean) {
  auto in_table = [&](const std::string& name) {
    return std::vector<std::string>{"main", "results", "tasktable", name};
  };
  start_new();
  click({"main", "results", "results-add"});
  click({"main", "results", "results-add"});
  type(in_table("task-name-1"), "Tea");
  type(in_table("task-name-2"), "Coffee");

  menu_click({"Other", "Criteria..."});
  click({"criteria", "criteria-add"});
  click({"criteria", "criteria-add"});
  type({"criteria", "crittable", "crittable-name-1"}, "taste");
  type({"criteria", "crittable", "crittable-name-2"}, "price");
  type({"criteria", "crittable", "crittable-rawrank-2"}, "3");
  type({"criteria", "crittable", "crittable-context-2"}, "per cup");
  click({"criteria", "criteria-update"});
  click({"criteria", "criteria-done"});

  click(in_table("task-crit-0"));  // taste: Tea is better
  click({"compare", "scroll-frame", "compare-0"});
  click({"compare", "compare-done"});
  click(in_table("task-crit-1"));  // price: Coffee is better
  click({"compare", "scroll-frame", "compare-0"});
  click({"compare", "scroll-frame", "compare-0"});
  click({"compare", "compare-done"});

  // Tea: 0.25 x 1 / 2 = 0.125; Coffee: 0.75 x 1 / 2 = 0.375.
  EXPECT_EQ(value(in_table("task-overall-rank-1")), "12");
  EXPECT_EQ(value(in_table("task-overall-rank-2")), "38");  // 0.375 is a tie: to even
  EXPECT_LT(top(in_table("task-name-2")), top(in_table("task-name-1")));

  queue_answer("plan.json");
  menu_click({"File", "Save As..."});
  const auto saved = nlohmann::ordered_json::parse(read_file("plan.json"));
  const auto expected = nlohmann::ordered_json::parse(R"({
    "next_task_id": 3, "next_crit_id": 3,
    "crits": {"c1": {"name": "taste", "rawrank": 1, "rank": 0.25, "context": ""},
              "c2": {"name": "price", "rawrank": 3, "rank": 0.75, "context": "per cup"}},
    "tasks": {"t1": {"name": "Tea"}, "t2": {"name": "Coffee"}},
    "comps": {"c1": {"t1-t2": 1}, "c2": {"t1-t2": 0}}})");
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(value({"main", "curr_file"}), "plan.json");
}

}  // namespace
}  // namespace ordinex::testing
