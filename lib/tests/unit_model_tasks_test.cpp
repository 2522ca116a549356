/*
 * Checks how tasks are numbered, named and repaired, and how their scores follow from the answers.
 * The score under one criterion is the number of wins divided by the number of tasks, times the
 * weight of that criterion, given as a whole number out of 100. The overall score brings the
 * criteria together. Because the divisor is the number of tasks and not of opponents, a task that
 * wins all its pairs still stays below 100.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

using ::testing::ElementsAre;

class TasksTest : public ModelTest {
 protected:
  // Makes `tasks` tasks and one criterion per entry of rawranks; then task t1 wins
  // wins_of_t1[k] comparisons under criterion k (against t2, t3, ... in turn) and every
  // other pair is decided for the right-hand task.
  void scored_document(int tasks, const std::vector<int>& rawranks,
                       const std::vector<int>& wins_of_t1) {
    // Names and raw ranks follow the order of the vectors, so entry k belongs to criterion c(k+1).
    // wins_of_t1 is read with the same k and must have at least as many entries as rawranks.
    std::vector<std::string> names;
    for (int i = 1; i <= tasks; ++i) names.push_back("task" + std::to_string(i));
    std::vector<std::string> crits;
    for (std::size_t k = 0; k < rawranks.size(); ++k) crits.push_back("crit" + std::to_string(k));
    make_document(crits, names);
    for (std::size_t k = 0; k < rawranks.size(); ++k) {
      const std::string critid = "c" + std::to_string(k + 1);
      model().crits.set_rawrank(critid, rawranks[k]);
      for (int other = 2; other <= tasks; ++other) {
        // other - 2 counts the opponents from 0. With 7 tasks and 2 wins, t1 beats t2 and t3 (0
        // and 1 are below 2) and loses to t4 through t7. This loop answers the pairs that contain
        // t1.
        const int result = other - 2 < wins_of_t1[k] ? 1 : 0;
        model().comps.compare(critid, "t1", "t" + std::to_string(other), result);
      }
    }
  }
};

TEST_F(TasksTest, IdentifiersAreNumberedAndNeverReused) {
  make_document({}, {});
  // add returns the new identifier together with the record. The record holds the name alone, and
  // scores are not stored in it.
  const auto [taskid, record] = model().tasks.add("first");
  EXPECT_EQ(taskid, "t1");
  EXPECT_EQ(record.dump(), R"({"name":"first"})");
  EXPECT_TRUE(model().needs_save());
  model().tasks.remove("t1");
  // The number of the removed t1 is not handed out again, so the second task is t2 and the next
  // number is 3.
  EXPECT_EQ(model().tasks.add("second").first, "t2");
  EXPECT_EQ(model().next_task_id(), 3);
}

TEST_F(TasksTest, WorkedExamplesOfTheScores) {
  // One win among three tasks with weight 1.0 is 1/3, which gives 33.
  scored_document(3, {1}, {1});
  EXPECT_EQ(model().tasks.rank_for("c1", "t1"), 33);
  EXPECT_EQ(model().tasks.rank_overall("t1"), 33);

  // 2/7 is rounded to 0.29 first. In binary, 0.29 * 100 falls just under 29, and the cut to a
  // whole number gives 28. Rounding at the end would change these scores.
  scored_document(7, {1}, {2});
  EXPECT_EQ(model().tasks.rank_for("c1", "t1"), 28) << "0.29 * 100 truncates to 28";
  scored_document(7, {1}, {4});
  EXPECT_EQ(model().tasks.rank_for("c1", "t1"), 56) << "0.57 * 100 truncates to 56";

  // Raw ranks 1 and 2 give the weights 0.33 and 0.67. Two wins of three under c1 make about 0.67 *
  // 0.33 = 0.22, and one win under c2 about 0.33 * 0.67 = 0.22, so the overall score is 44.
  scored_document(3, {1, 2}, {2, 1});
  EXPECT_EQ(model().crits.rank("c1"), 0.33);
  EXPECT_EQ(model().crits.rank("c2"), 0.67);
  EXPECT_EQ(model().tasks.rank_overall("t1"), 44);
  EXPECT_EQ(model().tasks.rank_for("c1", "t1"), 22);
  EXPECT_EQ(model().tasks.rank_for("c2", "t1"), 22);
}

TEST_F(TasksTest, ScoresOfSmallDocuments) {
  // With no criteria there are no weights, and with one task there are no pairs. Both cases must
  // give 0 instead of failing.
  make_document({}, {"a", "b"});
  EXPECT_EQ(model().tasks.rank_overall("t1"), 0) << "no criteria";

  make_document({"only"}, {"a"});
  EXPECT_EQ(model().tasks.rank_overall("t1"), 0) << "one task";
  EXPECT_EQ(model().tasks.rank_for("c1", "t1"), 0);

  make_document({"only"}, {"a", "b"});
  EXPECT_EQ(model().tasks.rank_overall("t1"), 0) << "undecided";
  model().comps.compare("c1", "t2", "t1", 1);
  // One win divided by two tasks is 50, the highest score possible with two tasks.
  EXPECT_EQ(model().tasks.rank_for("c1", "t2"), 50);
  EXPECT_EQ(model().tasks.rank_overall("t2"), 50);
  EXPECT_EQ(model().tasks.rank_for("c1", "t1"), 0);
  EXPECT_EQ(model().tasks.rank_overall("t1"), 0);
}

TEST_F(TasksTest, ScoresFollowComparisonsAndTaskCount) {
  make_document({"only"}, {"a", "b"});
  model().comps.compare("c1", "t1", "t2", 1);
  EXPECT_EQ(model().tasks.rank_overall("t1"), 50);
  model().comps.compare("c1", "t1", "t2", 0);
  EXPECT_EQ(model().tasks.rank_overall("t1"), 0);
  EXPECT_EQ(model().tasks.rank_overall("t2"), 50);
  // t2 gets no new answer, but the divisor goes from 2 to 3 and its score falls from 50 to 33.
  // Scores must follow the number of tasks as well as the answers.
  model().tasks.add("c");
  EXPECT_EQ(model().tasks.rank_overall("t2"), 33) << "one win among three tasks";
}

TEST_F(TasksTest, MisuseAborts) {
  // The quotes in these names show up in the first message below. Names there stand in single
  // quotes, except that one containing an apostrophe stands in double quotes.
  make_document({}, {"a", "it's", "say \"hi\""});
  struct Case {
    std::function<void()> action;
    std::string message;
  };
  auto& tasks = model().tasks;
  // A taken name is reported before an unknown identifier, as update with "t9" and "a" shows. The
  // unknown criterion in the last case is reported with the text that the weight lookup of the
  // criteria uses.
  const std::vector<Case> cases = {
      {[&] { tasks.add("a"); }, R"(add(): task name already exists: a ['a', "it's", 'say "hi"'])"},
      {[&] { tasks.remove("t9"); }, "remove() tried to remove non-existent taskid: t9"},
      {[&] { tasks.update("t1", "a"); }, "update(): taskid t1, name already exists: \"a\""},
      {[&] { tasks.update("t9", "a"); }, "update(): taskid t9, name already exists: \"a\""},
      {[&] { tasks.update("t9", "b"); }, "update(): taskid t9 does not exist"},
      {[&] { tasks.name_for("t9"); }, "name_for(): taskid t9 does not exist"},
      {[&] { tasks.rank_for("c9", "t1"); }, "rank(): criteria does not exist: c9"},
  };
  for (const auto& c : cases) EXPECT_EQ(abort_message(c.action), c.message);
  EXPECT_EQ(tasks.num(), 3);
}

TEST_F(TasksTest, RenameKeepsOrder) {
  make_document({}, {"a", "b"});
  model().tasks.update("t1", "z");
  EXPECT_EQ(model().tasks.names(), (std::vector<std::string>{"z", "b"}));
  EXPECT_EQ(model().tasks.name_for("t1"), "z");
  EXPECT_TRUE(model().tasks.exists("z"));
  EXPECT_FALSE(model().tasks.exists("a"));
}

TEST_F(TasksTest, RepairRaisesNextNumberAndStarsDuplicates) {
  ASSERT_TRUE(load_text(R"({"next_task_id": 2, "next_crit_id": 1, "crits": {},
      "tasks": {"t1": {"name": "x"}, "t4": {"name": "x"}}, "comps": {}})"));
  // The number is raised before names are looked at: 2, 3 and 4 are not above t4, so it ends at 5.
  // Then the second "x" becomes "x*", while the first keeps its name.
  EXPECT_THAT(warnings(),
              ElementsAre("tasks.check_and_fix: next_task_id 2 <= taskid \"t4\", incrementing",
                          "tasks.check_and_fix: next_task_id 3 <= taskid \"t4\", incrementing",
                          "tasks.check_and_fix: next_task_id 4 <= taskid \"t4\", incrementing",
                          "tasks.check_and_fix: name \"x\" already exists"));
  EXPECT_EQ(model().next_task_id(), 5);
  EXPECT_EQ(model().tasks.names(), (std::vector<std::string>{"x", "x*"}));
  EXPECT_TRUE(model().needs_save());
}

}  // namespace
}  // namespace ordinex::testing
