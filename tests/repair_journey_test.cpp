// Opening documents that need repairs: a repairable one is shown repaired and marked as
// changed, with one warning line per repair step; one the repair cannot mend is refused,
// and the program serves on.
#include <fstream>

#include "support/e2e_test.h"

namespace ordinex::e2e {
namespace {

class RepairJourney : public E2eTest {
 protected:
  void write_document(const std::string& name, const std::string& text) {
    std::ofstream(work_dir() / name) << text;
  }
  // The first text value in the screen report that starts with prefix ("" when none): the
  // warning line has no automation name of its own.
  static std::string value_starting(const Json& node, const std::string& prefix) {
    const auto value = node.find("value");
    if (value != node.end() && value->is_string() && value->get<std::string>().starts_with(prefix))
      return value->get<std::string>();
    const auto children = node.find("children");
    if (children == node.end()) return "";
    for (const Json& child : *children) {
      std::string found = value_starting(child, prefix);
      if (!found.empty()) return found;
    }
    return "";
  }
};

TEST_F(RepairJourney, ARepairedDocumentIsMarkedAndWarnsOnStandardOutput) {
  // Two tasks of one name, next numbers too small, and a comparison written the wrong way
  // round (t2-t1 instead of t1-t2).
  write_document("mended.json", R"({
  "next_task_id": 1,
  "next_crit_id": 1,
  "crits": {"c1": {"name": "cost", "rawrank": 1, "rank": 1.0, "context": ""}},
  "tasks": {"t1": {"name": "x"}, "t2": {"name": "x"}},
  "comps": {"c1": {"t2-t1": 1}}
})");
  queue_answer("mended.json", true);
  EXPECT_FALSE(menu({"File", "Open..."}).failed());
  EXPECT_EQ(text(main_path("curr_file")), "*mended.json");
  EXPECT_EQ(text(task_table_path("task-name-0")), "x");
  EXPECT_EQ(text(task_table_path("task-name-1")), "x*");
  EXPECT_EQ(text(main_path("num_crits")), "1");

  const char* warnings[] = {
      "WARN crits.check_and_fix: next_crit_id 1 <= critid \"c1\", incrementing",
      "WARN tasks.check_and_fix: next_task_id 1 <= taskid \"t1\", incrementing",
      "WARN tasks.check_and_fix: next_task_id 2 <= taskid \"t2\", incrementing",
      "WARN tasks.check_and_fix: name \"x\" already exists",
      "WARN comps.fix_compids: compid \"t1-t2\" missing, adding",
      "WARN comps.fix_compids: extra compid \"t2-t1\" found, deleting",
  };
  for (const char* warning : warnings)
    EXPECT_TRUE(wait_for_stdout(warning, std::chrono::seconds(5))) << warning;
}

TEST_F(RepairJourney, ADocumentTheRepairCannotMendIsRefusedAndTheProgramServesOn) {
  write_document("broken.json", R"({"next_task_id": 1, "next_crit_id": 0,
    "crits": {}, "tasks": {}, "comps": {}})");
  write_document("nulls.json", R"({"next_task_id": 1, "next_crit_id": 1,
    "crits": null, "tasks": {}, "comps": {}})");
  for (const std::string name : {"broken.json", "nulls.json"}) {
    queue_answer(name, true);
    EXPECT_FALSE(menu({"File", "Open..."}).failed()) << name;
    const std::string warning = value_starting(screen(), "failed to load json: ");
    EXPECT_EQ(warning.substr(0, warning.find('\n')), "failed to load json: " + name);
    EXPECT_NE(warning.find("\ninvalid document: "), std::string::npos) << warning;
    EXPECT_EQ(text(main_path("curr_file")), "not selected");
  }
  EXPECT_TRUE(program.running());
  EXPECT_EQ(stdout_text().find("ABRT"), std::string::npos);
}

}  // namespace
}  // namespace ordinex::e2e
