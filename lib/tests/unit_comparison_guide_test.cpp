// The comparison guide on a model: a simulated person with a hidden order answers the
// guide's questions until no question is left. Checked: the number of answers against
// B(n) + 2(n - 1), the bound m shown before each answer (never below what is still
// needed, never rising), the stored pairs against the hidden order, set-aside pairs, a new
// task placed into a decided criterion, contradicting answers, and undo / redo of an
// answer together with its fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mvc_model/comparison_editor.h"
#include "mvc_model/comparison_guide.h"
#include "mvc_model/guided_comparison.h"
#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

int64_t binary_insertion_bound(int64_t n) {
  int64_t sum = 0;
  for (int64_t k = 1; k <= n; ++k) {
    int64_t bits = 0;
    while ((int64_t{1} << bits) < k) ++bits;
    sum += bits;
  }
  return sum;
}

int64_t ceil_log2(int64_t k) {
  int64_t bits = 0;
  while ((int64_t{1} << bits) < k) ++bits;
  return bits;
}

class ComparisonGuideTest : public ModelTest {
 protected:
  // n tasks named "n0", "n1", ... and one criterion.
  void make_tasks(std::size_t n) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) names.push_back("n" + std::to_string(i));
    make_document({"cost"}, names);
    editor = std::make_unique<ComparisonEditor>(model());
    guided = std::make_unique<GuidedComparison>(model(), *editor);
  }
  // The hidden order: rank[taskid], 0 best.
  void hide_order(uint32_t seed) {
    std::vector<std::string> ids = model().tasks.ids();
    std::shuffle(ids.begin(), ids.end(), std::mt19937(seed));
    rank.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) rank[ids[i]] = static_cast<int>(i);
  }
  // The person's answer seen from the left task; `flip` reverses it.
  int truth(const std::string& leftid, const std::string& rightid, bool flip = false) const {
    const bool left_better = rank.at(leftid) < rank.at(rightid);
    return left_better != flip ? 1 : 0;
  }
  // Answers every question the guide asks; answer number `slip` (from 0) is reversed.
  // Checks the bound before each answer. Answers the number of answers given.
  int answer_all(int slip = -1) {
    int answers = 0;
    std::vector<int64_t> bounds;
    for (GuidedStatus status = guided->status(); status.question; status = guided->status()) {
      bounds.push_back(status.bound);
      if (bounds.size() > 1 && slip < 0) {
        EXPECT_LE(bounds.back(), bounds[bounds.size() - 2]) << "the bound rose";
      }
      const auto& q = *status.question;
      const AnswerReport report =
          guided->answer(q.leftid, q.rightid, truth(q.leftid, q.rightid, answers == slip));
      last_conflicts.push_back(report.conflict);
      ++answers;
      if (answers > 100000) break;
    }
    if (slip < 0) {
      for (std::size_t i = 0; i < bounds.size(); ++i)
        EXPECT_GE(bounds[i], static_cast<int64_t>(bounds.size() - i)) << "answer " << i;
    }
    return answers;
  }
  // Pairs whose stored result disagrees with the hidden order, and undecided pairs.
  std::pair<int, int> wrong_and_open() {
    int wrong = 0, open = 0;
    for (const auto& [compid, result] : model().comps.comps_for_crit("c1").items()) {
      const auto [leftid, rightid] = model().comps.taskids_for(compid);
      if (result.is_null()) {
        ++open;
      } else if (result.get<int>() != truth(leftid, rightid)) {
        ++wrong;
      }
    }
    return {wrong, open};
  }

  std::unique_ptr<ComparisonEditor> editor;
  std::unique_ptr<GuidedComparison> guided;
  std::map<std::string, int> rank;
  std::vector<std::vector<std::string>> last_conflicts;
};

TEST_F(ComparisonGuideTest, ConsistentPersonDecidesEveryPairWithinTheBound) {
  struct Case {
    std::size_t n;
    int orders;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 6}, Case{4, 6}, Case{5, 6}, Case{8, 6},
                        Case{10, 8}, Case{17, 4}, Case{30, 3}, Case{45, 2}}) {
    const auto n = static_cast<int64_t>(c.n);
    for (int seed = 0; seed < c.orders; ++seed) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", order " + std::to_string(seed));
      make_tasks(c.n);
      hide_order(static_cast<uint32_t>(seed) * 7919U + c.n);
      guided->begin("c1");
      const int answers = answer_all();
      EXPECT_LE(answers, binary_insertion_bound(n) + 2 * std::max<int64_t>(n - 1, 0));
      EXPECT_EQ(wrong_and_open(), std::make_pair(0, 0));
      const GuidedStatus done = guided->status();
      EXPECT_FALSE(done.question);
      EXPECT_EQ(done.undecided, 0);
      for (const auto& conflict : last_conflicts) EXPECT_TRUE(conflict.empty());
    }
  }
}

TEST_F(ComparisonGuideTest, BoundBeforeTheFirstAnswerOnAFreshCriterion) {
  // B(n) plus one check for chains of 2 and 3 tasks and two for longer ones.
  for (std::size_t n : {2U, 3U, 10U, 30U}) {
    make_tasks(n);
    guided->begin("c1");
    int64_t checks = 0;
    for (int64_t length = 2; length < static_cast<int64_t>(n); ++length)
      checks += length <= 3 ? 1 : 2;
    EXPECT_EQ(guided->status().bound, binary_insertion_bound(static_cast<int64_t>(n)) + checks)
        << n;
  }
}

TEST_F(ComparisonGuideTest, NewTaskIntoADecidedCriterionTakesFewAnswers) {
  for (std::size_t n : {1U, 2U, 4U, 9U, 20U, 40U}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    make_tasks(n);
    hide_order(static_cast<uint32_t>(n));
    guided->begin("c1");
    answer_all();
    // The new task gets a place in the hidden order too.
    const std::string newid = model().tasks.add("new").first;
    for (auto& [taskid, r] : rank) r *= 2;
    rank[newid] = static_cast<int>(n);  // somewhere in the middle
    guided->begin("c1");
    const int answers = answer_all();
    EXPECT_LE(answers, ceil_log2(static_cast<int64_t>(n) + 1) + 2);
    EXPECT_EQ(wrong_and_open(), std::make_pair(0, 0));
  }
}

TEST_F(ComparisonGuideTest, NotSureSetsAPairAsideUntilTheRestIsAsked) {
  // With two tasks the set-aside pair is the only one; with more, other answers may imply
  // it before it comes round again.
  for (std::size_t n : {2U, 5U, 8U}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    make_tasks(n);
    hide_order(static_cast<uint32_t>(n) + 3U);
    guided->begin("c1");
    const GuidedQuestion first = *guided->status().question;
    guided->not_sure(first.leftid, first.rightid);
    int again = 0;
    for (GuidedStatus status = guided->status(); status.question; status = guided->status()) {
      const auto& q = *status.question;
      if (q.compid == first.compid) {
        ++again;
        // Asked again only once nothing else is undecided.
        EXPECT_EQ(status.undecided, 1);
        guided->not_sure(q.leftid, q.rightid);
        continue;
      }
      guided->answer(q.leftid, q.rightid, truth(q.leftid, q.rightid));
    }
    EXPECT_LE(again, 1);
    const GuidedStatus left = guided->status();
    EXPECT_FALSE(left.question);
    EXPECT_EQ(left.undecided, again);
    EXPECT_EQ(wrong_and_open(), std::make_pair(0, again));
    if (n == 2) {
      EXPECT_EQ(again, 1);
      // Shown anew, the set-aside pair is asked again.
      guided->begin("c1");
      ASSERT_TRUE(guided->status().question);
      EXPECT_EQ(guided->status().question->compid, first.compid);
    }
  }
}

TEST_F(ComparisonGuideTest, OneSlipAnywhereLeavesOnlyThatPairWrong) {
  // Plain binary insertion would misplace a task by many places after one wrong answer;
  // the re-checked neighbours and the redone search keep the damage to the slipped pair.
  for (int slip = 0; slip < 24; ++slip) {
    SCOPED_TRACE("slip at answer " + std::to_string(slip));
    make_tasks(9);
    hide_order(11);
    guided->begin("c1");
    last_conflicts.clear();
    const int answers = answer_all(slip);
    if (slip >= answers) break;
    EXPECT_EQ(wrong_and_open(), std::make_pair(1, 0));
  }
}

TEST_F(ComparisonGuideTest, AnswerAgainstTheOthersStandsAndNamesTheChain) {
  make_tasks(3);  // t1 n0, t2 n1, t3 n2
  guided->begin("c1");
  EXPECT_TRUE(guided->answer("t1", "t2", 1).conflict.empty());  // n0 > n1
  const AnswerReport second = guided->answer("t2", "t3", 1);    // n1 > n2, fills n0 > n2
  EXPECT_EQ(second.filled, 1);
  EXPECT_EQ(model().comps.result_of("c1", "t1-t3"), 1);
  // From the list: n2 over n0 goes against n0 > n1 > n2.
  const AnswerReport against = guided->answer("t1", "t3", 0);
  EXPECT_EQ(against.conflict, (std::vector<std::string>{"t1", "t2", "t3"}));
  EXPECT_EQ(model().comps.result_of("c1", "t1-t3"), 0);
  EXPECT_EQ(editor->consistency("c1").triads, 1);
  EXPECT_EQ(guided->undo(), "t1-t3");
  EXPECT_EQ(model().comps.result_of("c1", "t1-t3"), 1);
}

TEST_F(ComparisonGuideTest, DisagreeingCheckRedoesTheSearchOnItsSide) {
  // Chain n0 > n1 > n2 > n3 decided; n4 is truly last. Its search asks n2 first, where it
  // slips (n4 over n2), then n1, and lands between n1 and n2. The check against n3 (only
  // implied) disagrees: the search is redone below n3, which needs no more questions.
  make_tasks(5);
  guided->begin("c1");
  for (const auto& [l, r] : {std::pair{"t1", "t2"}, {"t2", "t3"}, {"t3", "t4"}})
    guided->answer(l, r, 1);
  for (int i = 0; i < 5; ++i) rank["t" + std::to_string(i + 1)] = i;
  guided->begin("c1");
  std::vector<std::string> asked;
  for (GuidedStatus status = guided->status(); status.question; status = guided->status()) {
    const auto& q = *status.question;
    asked.push_back(q.compid);
    const AnswerReport report =
        guided->answer(q.leftid, q.rightid, truth(q.leftid, q.rightid, q.compid == "t3-t5"));
    if (q.compid == "t4-t5") {
      EXPECT_EQ(report.conflict, (std::vector<std::string>{"t5", "t3", "t4"}));
    } else {
      EXPECT_TRUE(report.conflict.empty()) << q.compid;
    }
    if (asked.size() > 10) break;
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"t3-t5", "t2-t5", "t4-t5"}));
  EXPECT_EQ(wrong_and_open(), std::make_pair(1, 0));
  EXPECT_EQ(model().comps.result_of("c1", "t3-t5"), 0);  // the slip stands
  EXPECT_EQ(model().comps.result_of("c1", "t4-t5"), 1);  // n3 over n4, as it truly is
}

TEST_F(ComparisonGuideTest, UndoTakesBackAnAnswerWithItsFillAndRedoBringsBoth) {
  make_tasks(3);
  guided->begin("c1");
  guided->answer("t1", "t2", 1);
  ASSERT_EQ(guided->answer("t2", "t3", 1).filled, 1);
  mark_saved();
  EXPECT_EQ(guided->undo(), "t2-t3");
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":1,"t1-t3":null,"t2-t3":null})");
  // The guide asks again what the undo took back.
  ASSERT_TRUE(guided->status().question);
  EXPECT_EQ(guided->redo(), "t2-t3");
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":1,"t1-t3":1,"t2-t3":1})");
  // Every pair is decided; the one that only implication decided is re-checked.
  const GuidedStatus check = guided->status();
  EXPECT_EQ(check.undecided, 0);
  ASSERT_TRUE(check.question);
  EXPECT_EQ(check.question->compid, "t1-t3");
  EXPECT_EQ(guided->undo(), "t2-t3");
  EXPECT_EQ(guided->undo(), "t1-t2");
  EXPECT_EQ(guided->undo(), std::nullopt);
}

TEST(ComparisonGuideChain, ShortestChainLeavesOutThePairItself) {
  CriterionAnswers answers(4);
  answers.set_better(0, 1);
  answers.set_better(1, 2);
  answers.set_better(2, 3);
  answers.set_better(0, 3);
  EXPECT_EQ(ComparisonGuide::chain_between(answers, 0, 3), (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_EQ(ComparisonGuide::chain_between(answers, 0, 2), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_TRUE(ComparisonGuide::chain_between(answers, 3, 0).empty());
  EXPECT_TRUE(ComparisonGuide::chain_between(answers, 1, 1).empty());
}

}  // namespace
}  // namespace ordinex::testing
