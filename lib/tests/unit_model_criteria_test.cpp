/*
 * Checks how criteria are numbered, named and weighted, what their setters refuse, and how loading
 * repairs their numbers and names. A weight is the raw rank, an integer from 1 to 5, divided by
 * the sum over all criteria, so adding a criterion or changing one raw rank can move the weight of
 * the others. Each criterion also owns a map of task pairs in comps, which is why some tests look
 * there after adding or removing one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

using ::testing::ElementsAre;

class CriteriaTest : public ModelTest {};

// The entries of both vectors belong to c1, c2 and so on, in that order.
struct WeightCase {
  std::vector<int> rawranks;
  std::vector<double> ranks;
};

TEST_F(CriteriaTest, WeightsAreRawRanksOverTheirSumRoundedToTwoDecimals) {
  // Exact halves go to the even digit: 1/8 is 0.125 and gives 0.12, and 5/8 is 0.625 and gives
  // 0.62. Rounded weights need not add up to 1: the third case gives 0.12 + 0.25 + 0.62 = 0.99.
  const std::vector<WeightCase> cases = {
      {{1}, {1.0}},
      {{1, 2}, {0.33, 0.67}},
      {{1, 2, 5}, {0.12, 0.25, 0.62}},
      {{3, 3, 3}, {0.33, 0.33, 0.33}},
      {{1, 1, 1, 5}, {0.12, 0.12, 0.12, 0.62}},
  };
  for (const auto& c : cases) {
    // An empty document for each case restarts the numbering, so that the first criterion added is
    // c1 again.
    make_document({}, {});
    for (std::size_t i = 0; i < c.rawranks.size(); ++i) {
      model().crits.add("k" + std::to_string(i));
      model().crits.set_rawrank("c" + std::to_string(i + 1), c.rawranks[i]);
    }
    std::vector<double> ranks;
    for (const auto& critid : model().crits.ids()) ranks.push_back(model().crits.rank(critid));
    // The doubles are compared exactly, so a weight must be the very value that the two-decimal
    // literal stands for.
    EXPECT_EQ(ranks, c.ranks) << "raw ranks starting " << c.rawranks[0];
  }
}

TEST_F(CriteriaTest, AddGivesNextIdDefaultsAndMarksTheDocument) {
  make_document({"cost"}, {});
  model().crits.add("speed");
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(model().crits.ids(), (std::vector<std::string>{"c1", "c2"}));
  EXPECT_EQ(model().crits.critid_for("speed"), "c2");
  EXPECT_EQ(model().next_crit_id(), 3);
  const auto& record = model().crits.info_for("c2");
  // Both criteria have the default raw rank 1, so the new weight is 1/2. The dump also fixes the
  // order of the members.
  EXPECT_EQ(record.dump(), R"({"name":"speed","rawrank":1,"rank":0.5,"context":""})");
  // Removal does not give the number back. The next number is already 3, so "later" becomes c3 and
  // an old reference to c2 cannot come to mean another criterion.
  model().crits.remove("c2");
  model().crits.add("later");
  EXPECT_EQ(model().crits.critid_for("later"), "c3") << "identifiers are never reused";
}

TEST_F(CriteriaTest, RemovingTheLastCriterionLeavesAnEmptyMap) {
  // The two tasks give the criterion a pair, so its removal has something to clear in comps as
  // well. No weights are left to compute, and the sum of raw ranks would be zero.
  make_document({"only"}, {"a", "b"});
  model().crits.remove("c1");
  EXPECT_EQ(model().crits.num(), 0);
  EXPECT_TRUE(model().crits.data().empty());
  EXPECT_TRUE(model().comps.data().empty());
}

TEST_F(CriteriaTest, AddGivesTheNewCriterionEveryPairOfTheCurrentTasks) {
  make_document({}, {"a", "b", "c"});
  // Here the tasks exist first. The new map gets all 3 * 2 / 2 = 3 pairs at once, undecided, so no
  // repair warning is due.
  model().crits.add("cost");
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(),
            R"({"t1-t2":null,"t1-t3":null,"t2-t3":null})");
  EXPECT_TRUE(warnings().empty());
}

TEST_F(CriteriaTest, SettersAndReaders) {
  make_document({"cost", "speed"}, {});
  model().crits.set_context("c1", "  money ");
  EXPECT_EQ(model().crits.context("c1"), "  money ");
  // A raw rank may arrive as text and is stored as the number 3. With the default 1 of c1 the sum
  // is 4, which gives 0.25 and 0.75 and moves the weight of c1 although only c2 was set.
  model().crits.set_rawrank("c2", std::string("3"));
  EXPECT_EQ(model().crits.rawrank("c2"), 3);
  EXPECT_EQ(model().crits.rank("c1"), 0.25);
  EXPECT_EQ(model().crits.rank("c2"), 0.75);
  // Renaming keeps the identifier and the place in the order. The old name is then unknown, and
  // looking it up gives an empty result, not an abort.
  model().crits.update("c1", "price");
  EXPECT_EQ(model().crits.names(), (std::vector<std::string>{"price", "speed"}));
  EXPECT_EQ(model().crits.name_for("c1"), "price");
  EXPECT_FALSE(model().crits.exists("cost"));
  EXPECT_FALSE(model().crits.critid_for("cost").has_value());
}

TEST_F(CriteriaTest, MisuseAborts) {
  make_document({"cost", "speed"}, {});
  struct Case {
    std::function<void()> action;
    std::string message;
  };
  auto& crits = model().crits;
  // When two things are wrong, the expected message shows which check comes first. update with
  // "c9" and "speed" reports the taken name, and set_rawrank with "c9" and 6 reports the range,
  // both before the unknown identifier. Giving a criterion its own current name also counts as
  // taken.
  const std::vector<Case> cases = {
      {[&] { crits.add("cost"); }, "add(): crit name already exists: cost"},
      {[&] { crits.info_for("c9"); }, "info_for(): critid not found: c9"},
      {[&] { crits.remove("c9"); }, "remove(): tried to remove non-existent critid: c9"},
      {[&] { crits.update("c1", "cost"); }, "update(): critid c1, name already exists: \"cost\""},
      {[&] { crits.update("c9", "speed"); }, "update(): critid c9, name already exists: \"speed\""},
      {[&] { crits.update("c9", "new"); }, "update(): critid c9 does not exist"},
      {[&] { crits.name_for("c9"); }, "name_for: critid does not exist: c9"},
      {[&] { crits.rank("c9"); }, "rank(): criteria does not exist: c9"},
      {[&] { crits.rawrank("c9"); }, "rawrank(): critid does not exist: c9"},
      {[&] { crits.set_rawrank("c9", 6); },
       "set_rawrank(): criteria rawrank must be 1<= rank <=5: c9 6"},
      {[&] { crits.set_rawrank("c1", 0); },
       "set_rawrank(): criteria rawrank must be 1<= rank <=5: c1 0"},
      {[&] { crits.set_rawrank("c1", std::string("x")); },
       "set_rawrank(): criteria rawrank must be 1<= rank <=5: c1 x"},
      {[&] { crits.set_rawrank("c9", 2); }, "set_rawrank(): critid does not exist: c9"},
      {[&] { crits.context("c9"); }, "context(): critid does not exist: c9"},
      {[&] { crits.set_context("c9", "x"); }, "set_context(): critid does not exist: c9"},
  };
  for (const auto& c : cases) EXPECT_EQ(abort_message(c.action), c.message);
  // The refused calls must not have changed the names.
  EXPECT_EQ(crits.names(), (std::vector<std::string>{"cost", "speed"}));
}

TEST_F(CriteriaTest, RepairRaisesTheNextNumberOneWarningPerStep) {
  ASSERT_TRUE(load_text(R"({"next_task_id": 1, "next_crit_id": 1, "crits": {
      "c3": {"name": "a", "rawrank": 1, "rank": 1.0, "context": ""}},
      "tasks": {}, "comps": {"c3": {}}})"));
  // The next number has to be above every identifier in use. It climbs 1, 2, 3 with one warning
  // each and stops at 4, the first value above c3.
  EXPECT_THAT(warnings(),
              ElementsAre("crits.check_and_fix: next_crit_id 1 <= critid \"c3\", incrementing",
                          "crits.check_and_fix: next_crit_id 2 <= critid \"c3\", incrementing",
                          "crits.check_and_fix: next_crit_id 3 <= critid \"c3\", incrementing"));
  EXPECT_EQ(model().next_crit_id(), 4);
  EXPECT_TRUE(model().needs_save());
}

TEST_F(CriteriaTest, RepairOfTwoIdentifiersEndsAboveTheLargest) {
  ASSERT_TRUE(load_text(R"({"next_task_id": 1, "next_crit_id": 3, "crits": {
      "c2": {"name": "a", "rawrank": 1, "rank": 0.5, "context": ""},
      "c5": {"name": "b", "rawrank": 1, "rank": 0.5, "context": ""}},
      "tasks": {}, "comps": {"c2": {}, "c5": {}}})"));
  // c2 is already below 3 and causes no warning. c5 causes one each at 3, 4 and 5, which ends at
  // 6.
  EXPECT_EQ(warnings().size(), 3u);
  EXPECT_EQ(model().next_crit_id(), 6);
}

TEST_F(CriteriaTest, RepairClosesAHugeGapWithOneWarning) {
  ASSERT_TRUE(load_text(R"({"next_task_id": 1, "next_crit_id": 1, "crits": {
      "c999999999999": {"name": "a", "rawrank": 1}}, "tasks": {}, "comps": {}})"));
  // One warning per step would mean 999,999,999,999 lines, so a gap like this is closed in one
  // jump to the identifier plus one. The second warning is about the empty comps.
  EXPECT_THAT(warnings(),
              ElementsAre("crits.check_and_fix: next_crit_id 1 <= critid \"c999999999999\", "
                          "incrementing",
                          "comps.fix_critids: critid \"c999999999999\" not present, adding"));
  EXPECT_EQ(model().next_crit_id(), 1000000000000);
}

TEST_F(CriteriaTest, RepairStarsDuplicateNames) {
  ASSERT_TRUE(load_text(R"({"next_task_id": 1, "next_crit_id": 4, "crits": {
      "c1": {"name": "a", "rawrank": 1}, "c2": {"name": "a", "rawrank": 1},
      "c3": {"name": "a", "rawrank": 1}}, "tasks": {}, "comps": {"c1": {}, "c2": {}, "c3": {}}})"));
  EXPECT_EQ(model().crits.names(), (std::vector<std::string>{"a", "a*", "a**"}));
  // c2 meets "a" and becomes "a*". c3 meets "a", then "a*", and becomes "a**", so the three
  // warnings belong to two renamed criteria.
  EXPECT_THAT(warnings(), ElementsAre("crits.check_and_fix: name \"a\" already exists",
                                      "crits.check_and_fix: name \"a\" already exists",
                                      "crits.check_and_fix: name \"a*\" already exists"));
  EXPECT_TRUE(model().needs_save());
}

}  // namespace
}  // namespace ordinex::testing
