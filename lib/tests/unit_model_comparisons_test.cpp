/*
 * Exercises the pairwise answers kept under each criterion: how a pair is named, how an answer is
 * stored whichever way round it is given, and how the maps change with tasks, criteria and repair.
 * A test builds a document with make_document or load_text, acts through model(), then compares
 * dumped JSON, so the order of members is checked along with their values. A stored 1 is a win for
 * the left task of the pair name, 0 a win for the right one, and null means undecided. The literal
 * identifiers t1, c1 and so on rely on numbering that starts at 1 and follows the order of adding.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

using ::testing::ElementsAre;

class ComparisonsTest : public ModelTest {
 protected:
  // The names come back in stored order and are not sorted here, so a test sees the order the
  // model itself produced.
  std::vector<std::string> compids(const std::string& critid) {
    std::vector<std::string> keys;
    for (const auto& member : model().comps.comps_for_crit(critid).items()) {
      keys.push_back(member.key());
    }
    return keys;
  }
};

TEST_F(ComparisonsTest, IdentifiersSortInPlainCharacterOrder) {
  make_document({}, {});
  model().tasks.add("a");
  model().tasks.add("b");
  // With a and b this makes t1 to t10. The removals below must happen before the criterion is
  // added, so that its map is built from t1, t2 and t10 alone.
  for (int i = 3; i <= 10; ++i) model().tasks.add("n" + std::to_string(i));
  model().tasks.remove("t3");  // leaves t1, t2 and t4 ... t10
  for (int i = 4; i <= 9; ++i) model().tasks.remove("t" + std::to_string(i));
  model().crits.add("cost");
  // Plain character order puts "t10" before "t2" because '1' sorts before '2', so their pair is
  // named t10-t2. The numeric order would have given t2-t10 and a different key.
  EXPECT_EQ(compids("c1"), (std::vector<std::string>{"t1-t10", "t1-t2", "t10-t2"}));
}

TEST_F(ComparisonsTest, NewPairsAreUndecided) {
  make_document({"cost"}, {"a", "b"});
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":null})");
  // The first number counts undecided pairs and the second decided ones: one pair, no answer yet,
  // gives (1, 0).
  EXPECT_EQ(model().comps.comps_are_done("c1"), std::make_pair(1, 0));
}

TEST_F(ComparisonsTest, CompareInEitherOrderStoresFromTheLeftTask) {
  make_document({"cost"}, {"a", "b"});
  // The call says that t2 beats t1. The pair is stored as t1-t2, so the 1 is turned into 0, a win
  // for the right-hand task.
  model().comps.compare("c1", "t2", "t1", 1);
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":0})");
  EXPECT_EQ(model().comps.rank_count("c1", "t1"), 0);
  EXPECT_EQ(model().comps.rank_count("c1", "t2"), 1);
  EXPECT_EQ(model().comps.comps_are_done("c1"), std::make_pair(0, 1));
  // Given in the order of the stored name, the result goes in unturned. It replaces the earlier
  // answer, so the win moves from t2 to t1 and is not counted twice.
  model().comps.compare("c1", "t1", "t2", 1);
  EXPECT_EQ(model().comps.rank_count("c1", "t1"), 1);
  EXPECT_EQ(model().comps.rank_count("c1", "t2"), 0);
  // An undecided result has nothing to turn round: it clears the pair in either order, and the win
  // of t1 goes with it.
  model().comps.compare("c1", "t2", "t1", std::nullopt);
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":null})");
  EXPECT_EQ(model().comps.rank_count("c1", "t1"), 0);
}

TEST_F(ComparisonsTest, WinsAreCountedByWholeIdentifiers) {
  std::vector<std::string> names;
  // Eleven tasks bring in t10 and t11, so that "t1" is also the beginning of longer identifiers.
  for (int i = 1; i <= 11; ++i) names.push_back("n" + std::to_string(i));
  make_document({"cost"}, names);
  EXPECT_EQ(model().comps.taskids_for("t10-t2"),
            std::make_pair(std::string("t10"), std::string("t2")));
  // t2 loses to t10 here. Under the stored name t10-t2 the 0 becomes 1, a win for the left task.
  model().comps.compare("c1", "t2", "t10", 0);
  EXPECT_EQ(model().comps.comps_for_crit("c1")["t10-t2"], 1);
  EXPECT_EQ(model().comps.rank_count("c1", "t10"), 1);
  // Matching by leading text would credit t1 with the win of t10, since the key "t10-t2" also
  // starts with "t1".
  EXPECT_EQ(model().comps.rank_count("c1", "t1"), 0);
  EXPECT_EQ(model().comps.rank_count("c1", "t2"), 0);
}

TEST_F(ComparisonsTest, AddingATaskKeepsOutcomesInEveryCriterion) {
  make_document({"cost", "speed"}, {"a", "b"});
  model().comps.compare("c1", "t1", "t2", 1);
  model().comps.compare("c2", "t1", "t2", 0);
  // The new task is paired with both existing ones in each criterion. The new pairs start as null,
  // while the answers 1 and 0 for t1-t2 stay as they were.
  model().tasks.add("c");
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":1,"t1-t3":null,"t2-t3":null})");
  EXPECT_EQ(model().comps.comps_for_crit("c2").dump(), R"({"t1-t2":0,"t1-t3":null,"t2-t3":null})");
  EXPECT_TRUE(warnings().empty());
}

TEST_F(ComparisonsTest, RemovingATaskDeletesItsPairsEverywhere) {
  make_document({"cost", "speed"}, {"a", "b", "c"});
  model().comps.compare("c1", "t1", "t3", 1);
  model().comps.compare("c2", "t1", "t3", 0);
  // This drops t1-t2 and t2-t3 from both maps. The pair t1-t3 does not involve t2, so it keeps its
  // answer, which differs between the two criteria.
  model().tasks.remove("t2");
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t3":1})");
  EXPECT_EQ(model().comps.comps_for_crit("c2").dump(), R"({"t1-t3":0})");
  // The surviving pair still accepts answers after the removal: a win of t3 over t1 turns the
  // stored 1 into 0.
  model().comps.compare("c1", "t3", "t1", 1);
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t3":0})");
}

TEST_F(ComparisonsTest, RemovingACriterionDropsItsMap) {
  make_document({"cost", "speed"}, {"a", "b"});
  model().crits.remove("c1");
  EXPECT_EQ(model().comps.data().dump(), R"({"c2":{"t1-t2":null}})");
  EXPECT_TRUE(warnings().empty());
}

TEST_F(ComparisonsTest, MisuseAborts) {
  make_document({"cost"}, {"a", "b"});
  // The last case below quotes the whole map of c1 in its message, so this answer is part of the
  // expected text.
  model().comps.compare("c1", "t1", "t2", 1);
  struct Case {
    std::function<void()> action;
    std::string message;
  };
  // The lambdas capture this reference by reference, so it has to be declared before the table and
  // stay in scope while the cases run.
  auto& comps = model().comps;
  const std::vector<Case> cases = {
      {[&] { comps.taskids_for("t1-x2"); }, "taskids_for(): regex failed: t1-x2"},
      {[&] { comps.taskids_for("t1-t2-t3"); }, "taskids_for(): regex failed: t1-t2-t3"},
      {[&] { comps.comps_for_crit("c9"); }, "comps_for_crit: critid not found: \"c9\""},
      {[&] { comps.comps_are_done("c9"); }, "comps_are_done: critid is not found: \"c9\""},
      {[&] { comps.compare("c9", "t1", "t2", 1); }, "compare: critid is not found: \"c9\""},
      {[&] { comps.compare("c1", "t1", "t3", 1); },
       "compare: compid \"t1-t3\" not found in crit:\"c1\": {\"t1-t2\":1}"},
  };
  for (const auto& c : cases) EXPECT_EQ(abort_message(c.action), c.message);
}

// A pair stored under its reversed name keeps its answer, reversed, under the expected
// name; the warnings stay those of a replaced pair. Where both names are present, the
// expected one wins; an undecided reversed pair carries nothing.
TEST_F(ComparisonsTest, RepairCarriesAnswersOverFromReversedPairNames) {
  // In c1, "t2-t10": 1 is a win of t2 and becomes "t10-t2": 0, while "t10-t1": 0 is a win of t1
  // and becomes "t1-t10": 1. In c2 just t10-t1 is carried over, as "t1-t10": 0, because t10-t2 is
  // already there with its own answer.
  ASSERT_TRUE(load_text(R"({"next_task_id": 11, "next_crit_id": 3,
      "crits": {"c1": {"name": "cost", "rawrank": 1}, "c2": {"name": "speed", "rawrank": 1}},
      "tasks": {"t1": {"name": "a"}, "t2": {"name": "b"}, "t10": {"name": "c"}},
      "comps": {"c1": {"t2-t10": 1, "t10-t1": 0, "t2-t1": null},
                "c2": {"t2-t10": 1, "t10-t2": 1, "t10-t1": 1, "t1-t2": 0}}})"));
  // Criteria are handled one after the other. For each, the missing names are reported first and
  // then the extra ones, both in character order, so c1 gives three and three and c2 gives one and
  // two.
  EXPECT_THAT(warnings(),
              ElementsAre("comps.fix_compids: compid \"t1-t10\" missing, adding",
                          "comps.fix_compids: compid \"t1-t2\" missing, adding",
                          "comps.fix_compids: compid \"t10-t2\" missing, adding",
                          "comps.fix_compids: extra compid \"t10-t1\" found, deleting",
                          "comps.fix_compids: extra compid \"t2-t1\" found, deleting",
                          "comps.fix_compids: extra compid \"t2-t10\" found, deleting",
                          "comps.fix_compids: compid \"t1-t10\" missing, adding",
                          "comps.fix_compids: extra compid \"t10-t1\" found, deleting",
                          "comps.fix_compids: extra compid \"t2-t10\" found, deleting"));
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t10":1,"t1-t2":null,"t10-t2":0})");
  // Pairs already present keep their places and an added one goes to the end, so t1-t10 comes last
  // here although it sorts first.
  EXPECT_EQ(model().comps.comps_for_crit("c2").dump(), R"({"t10-t2":1,"t1-t2":0,"t1-t10":0})");
  // Two answers came over in c1 and one in c2. The null under t2-t1 is not counted.
  EXPECT_EQ(model().comps.carried_over(), 3);
  EXPECT_TRUE(model().needs_save());
  // t2 keeps the win over t10 that it had under the reversed name.
  EXPECT_EQ(model().comps.rank_count("c1", "t2"), 1);
  EXPECT_EQ(model().comps.rank_count("c1", "t10"), 0);
}

TEST_F(ComparisonsTest, RepairAddsAndDeletesMapsAndPairsInOrder) {
  ASSERT_TRUE(load_text(R"({"next_task_id": 4, "next_crit_id": 3,
      "crits": {"c1": {"name": "cost", "rawrank": 1}, "c2": {"name": "speed", "rawrank": 1}},
      "tasks": {"t1": {"name": "a"}, "t2": {"name": "b"}, "t3": {"name": "c"}},
      "comps": {"c7": {}, "c1": {"t2-t3": 0, "zz": 1, "t1-t9": null, "t1-t2": 1}}})"));
  // The set of criteria is mended before the pairs. So c2 exists as an empty map by the time its
  // pairs are checked, and each of its three pairs is reported as missing.
  EXPECT_THAT(warnings(), ElementsAre("comps.fix_critids: critid \"c2\" not present, adding",
                                      "comps.fix_critids: extra critid \"c7\" found, deleting",
                                      "comps.fix_compids: compid \"t1-t3\" missing, adding",
                                      "comps.fix_compids: extra compid \"t1-t9\" found, deleting",
                                      "comps.fix_compids: extra compid \"zz\" found, deleting",
                                      "comps.fix_compids: compid \"t1-t2\" missing, adding",
                                      "comps.fix_compids: compid \"t1-t3\" missing, adding",
                                      "comps.fix_compids: compid \"t2-t3\" missing, adding"));
  // The two valid pairs of c1 keep their order from the file, and the added t1-t3 follows them.
  EXPECT_EQ(model().comps.data().dump(), R"({"c1":{"t2-t3":0,"t1-t2":1,"t1-t3":null},)"
                                         R"("c2":{"t1-t2":null,"t1-t3":null,"t2-t3":null}})");
}

TEST_F(ComparisonsTest, SetResultsStoresSeveralOrNoneOnAnUnknownPair) {
  make_document({"cost"}, {"a", "b", "c"});
  const uint64_t shape = model().comps.shape_version();
  // Here the keys are stored pair names and the values go in as given, so "t2-t3": 0 is a win for
  // t3.
  model().comps.set_results("c1", {{"t1-t2", 1}, {"t2-t3", 0}});
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":1,"t1-t3":null,"t2-t3":0})");
  EXPECT_EQ(model().comps.rank_count("c1", "t3"), 1);
  EXPECT_EQ(model().comps.result_of("c1", "t2-t3"), 0);
  EXPECT_EQ(model().comps.result_of("c1", "t1-t3"), std::nullopt);
  EXPECT_EQ(model().comps.shape_version(), shape);  // results alone keep the shape

  // Clearing the mark first lets the check after the refused call show that it did not mark the
  // document.
  mark_saved();
  EXPECT_EQ(abort_message([&] {
              // The first entry is valid and would change t1-t2 from 1 to 0, but the second uses a
              // reversed name that is not in the map. The stored 1 must survive, so one unknown
              // name stops the whole set.
              model().comps.set_results("c1", {{"t1-t2", 0}, {"t2-t1", 1}});
            }),
            "set_results: compid \"t2-t1\" not found in crit:\"c1\"");
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":1,"t1-t3":null,"t2-t3":0})");
  EXPECT_FALSE(model().needs_save());
  model().tasks.add("d");
  // A new task adds pairs, which changes the shape. Code that remembers positions in the map can
  // compare versions to notice it.
  EXPECT_GT(model().comps.shape_version(), shape);
}

// The counts of undecided and decided pairs are kept between calls: after every kind of
// change they are what counting the map gives.
TEST_F(ComparisonsTest, CountsOfDecidedPairsFollowEveryChange) {
  make_document({"cost", "speed"}, {"a", "b", "c"});
  // Recounts straight from the map in the same order as comps_are_done, undecided first, so the
  // two pairs can be compared directly.
  auto counted = [&](const std::string& critid) {
    std::pair<int, int> counts{0, 0};
    for (const auto& member : model().comps.comps_for_crit(critid).items())
      ++(member.value().is_null() ? counts.first : counts.second);
    return counts;
  };
  struct Step {
    const char* what;
    std::function<void()> run;
  };
  // The steps run in order on one document, each starting from what the last one left. The empty
  // first step gets the counts read before anything changes, so the later ones test their upkeep.
  // For c1 they go from (3, 0) to (0, 3) after "several", (1, 2) after clearing t1-t3, (4, 2) with
  // the fourth task and (3, 0) once t2 is gone.
  const Step steps[] = {
      {"read first", [] {}},
      {"compare", [&] { model().comps.compare("c1", "t1", "t2", 1); }},
      {"compare again, other way", [&] { model().comps.compare("c1", "t2", "t1", 1); }},
      {"several",
       [&] {
         model().comps.set_results("c1", {{"t1-t3", 0}, {"t2-t3", 1}});
       }},
      {"one undecided again",
       [&] {
         model().comps.set_results("c1", {{"t1-t3", std::nullopt}});
       }},
      {"undecided stays undecided", [&] { model().comps.compare("c1", "t1", "t3", std::nullopt); }},
      {"task added", [&] { model().tasks.add("d"); }},
      {"task removed", [&] { model().tasks.remove("t2"); }},
      {"other criterion", [&] { model().comps.compare("c2", "t1", "t3", 0); }},
  };
  for (const Step& step : steps) {
    step.run();
    // Both criteria are checked after each step: an answer in one must leave the counts of the
    // other alone, while adding or removing a task changes both.
    EXPECT_EQ(model().comps.comps_are_done("c1"), counted("c1")) << step.what;
    EXPECT_EQ(model().comps.comps_are_done("c2"), counted("c2")) << step.what;
  }
}

TEST_F(ComparisonsTest, PositionOfAPairIsItsPlaceInTheMap) {
  make_document({"cost"}, {"a", "b", "c"});
  EXPECT_EQ(model().comps.position_of("c1", "t1-t2"), 0U);
  // Positions count from 0, and the map holds t1-t2, t1-t3 and t2-t3 in that order.
  EXPECT_EQ(model().comps.position_of("c1", "t2-t3"), 2U);
  // A name that is not in the map, including a reversed one, gives nullopt. An unknown criterion,
  // tested below, aborts.
  EXPECT_EQ(model().comps.position_of("c1", "t2-t1"), std::nullopt);
  // Two pairs disappear with t1, so t2-t3 moves from place 2 to place 0. A position is good only
  // until the set of pairs changes.
  model().tasks.remove("t1");
  EXPECT_EQ(model().comps.position_of("c1", "t2-t3"), 0U);
  EXPECT_EQ(model().comps.position_of("c1", "t1-t2"), std::nullopt);
  EXPECT_EQ(abort_message([&] { model().comps.position_of("c9", "t2-t3"); }),
            "position_of: critid is not found: \"c9\"");
}

}  // namespace
}  // namespace ordinex::testing
