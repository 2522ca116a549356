// The comparison guide on a model: a simulated person with a hidden order answers the
// guide's questions until no question is left. Checked: the number of answers against
// the sum of the insertion bounds, the bound m shown before each answer (never below what
// is still needed, never rising after an answer that agrees, set-aside pairs or not), the
// stored pairs against the hidden order, set-aside pairs, a new task placed into a decided
// criterion, slips re-asked where they are (one, two, one the person confirms and is asked
// a last time), no question once everything is decided, and undo / redo, which never lead
// to a decided pair asked unlabelled.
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
#include "mvc_model/criterion_sitting.h"
#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

int64_t ceil_log2(int64_t k) {
  int64_t bits = 0;
  while ((int64_t{1} << bits) < k) ++bits;
  return bits;
}

// Placing a task into a chain of L: a binary search, and one check from 3 tasks on.
int64_t insertion_bound(int64_t length) { return ceil_log2(length + 1) + (length >= 3 ? 1 : 0); }

// The most answers n tasks need: B(n) = sum of ceil(log2 k), k = 1..n, plus n - 3 checks.
int64_t guide_bound(int64_t n) {
  int64_t sum = 0;
  for (int64_t length = 0; length < n; ++length) sum += insertion_bound(length);
  return sum;
}

class ComparisonGuideTest : public ModelTest {
 protected:
  // n tasks named "n0", "n1", ... and one criterion.
  void make_tasks(std::size_t n) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) names.push_back("n" + std::to_string(i));
    make_document({"cost"}, names);
    editor = std::make_unique<ComparisonEditor>(model());
    guided = std::make_unique<CriterionSitting>(model(), *editor);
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
    for (SittingStatus status = guided->status(); status.question; status = guided->status()) {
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

  // n tasks; t1 > t2 > ... > t{k} decided in an earlier sitting, the hidden order that chain
  // with the others after it; the sitting begun.
  void decided_chain(std::size_t n, int k) {
    make_tasks(n);
    guided->begin("c1");
    for (int i = 1; i < k; ++i)
      guided->answer("t" + std::to_string(i), "t" + std::to_string(i + 1), 1);
    rank.clear();
    for (std::size_t i = 0; i < n; ++i) rank["t" + std::to_string(i + 1)] = static_cast<int>(i);
    guided->begin("c1");
  }

  std::unique_ptr<ComparisonEditor> editor;
  std::unique_ptr<CriterionSitting> guided;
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
      EXPECT_LE(answers, guide_bound(n));
      EXPECT_EQ(wrong_and_open(), std::make_pair(0, 0));
      const SittingStatus done = guided->status();
      EXPECT_FALSE(done.question);
      EXPECT_EQ(done.undecided, 0);
      for (const auto& conflict : last_conflicts) EXPECT_TRUE(conflict.empty());
    }
  }
}

TEST_F(ComparisonGuideTest, BoundBeforeTheFirstAnswerOnAFreshCriterion) {
  // B(n) plus one check for each chain of 3 tasks or more: 25 + 7 = 32 for 10 tasks,
  // 119 + 27 = 146 for 30 (B(n) + 2(n - 1) would be 43 and 177).
  for (const auto& [n, bound] : {std::pair{2, 1}, {3, 3}, {10, 32}, {30, 146}}) {
    make_tasks(static_cast<std::size_t>(n));
    guided->begin("c1");
    EXPECT_EQ(guide_bound(n), bound);
    EXPECT_EQ(guided->status().bound, bound) << n;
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
    EXPECT_LE(answers, insertion_bound(static_cast<int64_t>(n)));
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
    const SittingQuestion first = *guided->status().question;
    guided->not_sure(first.leftid, first.rightid);
    int again = 0;
    for (SittingStatus status = guided->status(); status.question; status = guided->status()) {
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
    const SittingStatus left = guided->status();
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

TEST_F(ComparisonGuideTest, OneSlipAnywhereEndsWithoutCycleAndMostAreCorrected) {
  // One slip at each answer in turn: the criterion always ends decided and without a
  // cycle (a slip that a check reveals is asked again and corrected, leaving every pair
  // right). With twelve tasks the searches are short and a slip near their end moves a
  // task by a place or two unseen: about a third are corrected here.
  int corrected = 0, runs = 0;
  for (int slip = 0; slip < 40; ++slip) {
    SCOPED_TRACE("slip at answer " + std::to_string(slip));
    make_tasks(12);
    hide_order(11);
    guided->begin("c1");
    const int answers = answer_all(slip);
    if (slip >= answers) break;
    ++runs;
    const auto [wrong, open] = wrong_and_open();
    EXPECT_EQ(open, 0);
    corrected += wrong == 0 ? 1 : 0;
    EXPECT_EQ(editor->consistency("c1").triads, 0);
  }
  EXPECT_GE(corrected * 4, runs) << corrected << " of " << runs;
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
  // Three answers, one cycle: the newest answer is blamed last, the most recent other one
  // first.
  const SittingStatus reask = guided->status();
  ASSERT_TRUE(reask.question);
  EXPECT_EQ(reask.question->kind, SittingQuestion::Kind::reask);
  EXPECT_EQ(reask.question->compid, "t2-t3");
  EXPECT_EQ(reask.question->betterid, "t2");
  EXPECT_EQ(reask.question->worseid, "t3");
  EXPECT_EQ(guided->undo(), "t1-t3");
  EXPECT_EQ(model().comps.result_of("c1", "t1-t3"), 1);
  EXPECT_FALSE(guided->status().question);  // the filled pair is no answer to re-ask
}

TEST_F(ComparisonGuideTest, CycleOfOneSlipReAsksThatSlipNotTheLastAnswer) {
  // Chain n0 > ... > n7 decided; n8 is truly last. Its search asks n4 first, where it
  // slips (n8 over n4), then n2 and n3, and lands between n3 and n4. The check beyond the
  // bound the slip fixed (n5, only implied) disagrees: the slip is re-asked, not the
  // check, and corrected; n8's search then goes on below n5.
  decided_chain(9, 8);
  using Kind = SittingQuestion::Kind;
  std::vector<std::pair<std::string, Kind>> asked;
  std::vector<int64_t> bounds;
  for (SittingStatus status = guided->status(); status.question; status = guided->status()) {
    const auto& q = *status.question;
    asked.emplace_back(q.compid, q.kind);
    bounds.push_back(status.bound);
    const bool slip = asked.size() == 1;
    const AnswerReport report =
        guided->answer(q.leftid, q.rightid, truth(q.leftid, q.rightid, slip));
    if (q.kind == Kind::check) {
      EXPECT_EQ(report.conflict, (std::vector<std::string>{"t9", "t5", "t6"}));
    } else {
      EXPECT_TRUE(report.conflict.empty()) << q.compid;
    }
    if (q.kind == Kind::reask) {
      EXPECT_EQ(q.betterid, "t9");
      EXPECT_EQ(q.worseid, "t5");
    }
    if (asked.size() > 12) break;
  }
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, Kind>>{{"t5-t9", Kind::ask},
                                                              {"t3-t9", Kind::ask},
                                                              {"t4-t9", Kind::ask},
                                                              {"t6-t9", Kind::check},
                                                              {"t5-t9", Kind::reask},
                                                              {"t7-t9", Kind::ask},
                                                              {"t8-t9", Kind::ask}}));
  EXPECT_EQ(wrong_and_open(), std::make_pair(0, 0));
  EXPECT_EQ(editor->consistency("c1").triads, 0);
  // Once the cycle is there the re-ask is counted: the bound holds from then on.
  for (std::size_t i = 4; i < bounds.size(); ++i)
    EXPECT_GE(bounds[i], static_cast<int64_t>(bounds.size() - i)) << "question " << i;
}

TEST_F(ComparisonGuideTest, TwoSlipsFarFromTheTruthAreBothReAskedAndCorrected) {
  // Chain n0 > ... > n7 decided; n8 is truly first and n9 truly last. Each slips at the
  // first question of its search (the middle of the chain); each slip is caught by the
  // check, re-asked before any new pair, and put right; no right answer is re-asked.
  make_tasks(10);
  guided->begin("c1");
  for (int i = 1; i < 8; ++i)
    guided->answer("t" + std::to_string(i), "t" + std::to_string(i + 1), 1);
  for (int i = 0; i < 8; ++i) rank["t" + std::to_string(i + 1)] = i + 1;
  rank["t9"] = 0;
  rank["t10"] = 9;
  guided->begin("c1");
  std::map<std::string, bool> slipped;
  int reasks = 0, right_reasked = 0, questions = 0;
  for (SittingStatus status = guided->status(); status.question; status = guided->status()) {
    const auto& q = *status.question;
    const std::string newer = q.compid.find("t10") != std::string::npos ? "t10" : "t9";
    const bool slip = q.kind == SittingQuestion::Kind::ask && !slipped[newer];
    if (slip) slipped[newer] = true;
    if (q.kind == SittingQuestion::Kind::reask) {
      ++reasks;
      if (rank[q.betterid] < rank[q.worseid]) ++right_reasked;
    }
    guided->answer(q.leftid, q.rightid, truth(q.leftid, q.rightid, slip));
    ASSERT_LE(++questions, 30);
  }
  EXPECT_TRUE(slipped["t9"] && slipped["t10"]);
  EXPECT_EQ(reasks, 2);
  EXPECT_EQ(right_reasked, 0);
  EXPECT_EQ(wrong_and_open(), std::make_pair(0, 0));
}

TEST_F(ComparisonGuideTest, SlipThePersonConfirmsIsAskedALastTimeAndTheMajorityDecides) {
  // As above, but the person repeats the slip when asked again; the other answers of the
  // cycle are each asked once and confirmed. The cycle remains with every answer on it
  // confirmed, so each is asked one last time, the one blamed first first, and never more:
  // repeated a third time the slip stands with its circular triads; put right, the
  // answers agree and nothing more is asked.
  struct Case {
    int slips_on_pair;  // answers to "t5-t9" given wrong, from the first
    std::vector<std::string> reasked;
    int wrong, triads_at_least, triads_at_most;
  };
  const std::vector<std::string> cycle{"t5-t9", "t6-t9", "t5-t6"};
  std::vector<std::string> twice = cycle;
  twice.insert(twice.end(), cycle.begin(), cycle.end());
  const std::vector<std::string> put_right{"t5-t9", "t6-t9", "t5-t6", "t5-t9"};
  for (const Case& c : {Case{3, twice, 1, 1, 1000}, Case{2, put_right, 0, 0, 0}}) {
    SCOPED_TRACE("slips on the pair: " + std::to_string(c.slips_on_pair));
    decided_chain(9, 8);
    std::vector<std::string> reasked;
    std::vector<int64_t> bounds;
    int questions = 0, on_pair = 0;
    for (SittingStatus status = guided->status(); status.question; status = guided->status()) {
      const auto& q = *status.question;
      if (q.kind == SittingQuestion::Kind::reask) {
        reasked.push_back(q.compid);
        bounds.push_back(status.bound);
      }
      bool slip = false;
      if (q.compid == "t5-t9" && q.kind != SittingQuestion::Kind::check)
        slip = on_pair++ < c.slips_on_pair;
      guided->answer(q.leftid, q.rightid, truth(q.leftid, q.rightid, slip));
      ASSERT_LE(++questions, 20);
    }
    EXPECT_EQ(reasked, c.reasked);
    // While the cycle is asked about, the last times are counted too.
    ASSERT_GE(bounds.size(), 3U);
    EXPECT_GE(bounds[2], static_cast<int64_t>(bounds.size() - 2));
    const SittingStatus done = guided->status();
    EXPECT_FALSE(done.question);
    EXPECT_EQ(done.undecided, 0);
    const int triads = editor->consistency("c1").triads;
    EXPECT_GE(triads, c.triads_at_least);
    EXPECT_LE(triads, c.triads_at_most);
    EXPECT_EQ(wrong_and_open(), std::make_pair(c.wrong, 0));
  }
}

TEST_F(ComparisonGuideTest, BoundIsTrueAndNeverRisesAfterAgreeingAnswersWithPairsSetAside) {
  // Many seeded runs: the person says "Not sure" now and then, else answers by the hidden
  // order. After each answer to the question asked the bound does not rise; from the last
  // "Not sure" on, each bound is at least the questions that actually follow.
  for (std::size_t n : {4U, 7U, 12U, 20U}) {
    for (uint32_t seed = 0; seed < 12; ++seed) {
      SCOPED_TRACE("n = " + std::to_string(n) + ", seed " + std::to_string(seed));
      make_tasks(n);
      hide_order(seed * 31U + static_cast<uint32_t>(n));
      guided->begin("c1");
      std::mt19937 random(seed);
      std::vector<int64_t> bounds;
      std::size_t last_not_sure = 0;
      bool answered = false;
      int questions = 0;
      for (SittingStatus status = guided->status(); status.question; status = guided->status()) {
        if (answered) {
          ASSERT_LE(status.bound, bounds.back()) << "after question " << bounds.size();
        }
        bounds.push_back(status.bound);
        const auto& q = *status.question;
        EXPECT_TRUE(q.kind != SittingQuestion::Kind::reask);
        answered = std::uniform_int_distribution<int>(0, 4)(random) != 0;
        if (answered) {
          guided->answer(q.leftid, q.rightid, truth(q.leftid, q.rightid));
        } else {
          guided->not_sure(q.leftid, q.rightid);
          last_not_sure = bounds.size();
        }
        ASSERT_LE(++questions, 1000);
      }
      for (std::size_t i = last_not_sure; i < bounds.size(); ++i)
        EXPECT_GE(bounds[i], static_cast<int64_t>(bounds.size() - i)) << "question " << i;
      EXPECT_EQ(wrong_and_open().first, 0);
    }
  }
}

TEST_F(ComparisonGuideTest, NothingIsAskedOnceEveryPairIsDecidedAndNothingIsDue) {
  make_tasks(6);
  hide_order(5);
  guided->begin("c1");
  answer_all();
  EXPECT_FALSE(guided->status().question);
  // Shown again: the decided pairs count as answers; nothing to ask, nothing to check.
  guided->begin("c1");
  const SittingStatus again = guided->status();
  EXPECT_FALSE(again.question);
  EXPECT_EQ(again.undecided, 0);
}

TEST_F(ComparisonGuideTest, UndoAndRedoNeverLeadToADecidedPairAskedUnlabelled) {
  // Random walks of answers (some slips), undos and redos: every plain question is about
  // an undecided pair; a decided pair is asked only as a check or a re-ask.
  for (uint32_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    make_tasks(7);
    hide_order(seed);
    guided->begin("c1");
    std::mt19937 random(seed + 100U);
    for (int move = 0; move < 60; ++move) {
      const SittingStatus status = guided->status();
      if (status.question) {
        const auto& q = *status.question;
        if (q.kind == SittingQuestion::Kind::ask) {
          EXPECT_FALSE(model().comps.result_of("c1", q.compid).has_value()) << q.compid;
        } else {
          EXPECT_TRUE(model().comps.result_of("c1", q.compid).has_value()) << q.compid;
        }
      }
      const int what = std::uniform_int_distribution<int>(0, 9)(random);
      if (what < 2) {
        guided->undo();
      } else if (what < 3) {
        guided->redo();
      } else if (status.question) {
        const auto& q = *status.question;
        guided->answer(q.leftid, q.rightid, truth(q.leftid, q.rightid, what == 9));
      }
    }
  }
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
  // Every pair is decided; three tasks need no check.
  const SittingStatus check = guided->status();
  EXPECT_EQ(check.undecided, 0);
  EXPECT_FALSE(check.question);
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

// What a status says, for comparing two.
std::string said(const GuideStatus& status) {
  std::string text = std::to_string(status.bound) + " " + std::to_string(status.undecided);
  if (!status.question) return text + " none";
  const GuideQuestion& q = *status.question;
  return text + " " + std::to_string(q.task) + ">" + std::to_string(q.other) +
         (q.check ? " check" : "") + (q.reask ? " reask" : "") +
         (q.after_placement ? " after" : "");
}

// The guide keeps the status it computed last: a status asked on other answers, or after
// anything the guide remembers changed, is what a guide that never computed one gives.
TEST(ComparisonGuideKept, StatusFollowsTheAnswersAndEveryChangeOfTheGuide) {
  CriterionAnswers none(5);
  ComparisonGuide guide;
  guide.begin(none);
  const ComparisonGuide unasked = guide;
  const GuideStatus first = guide.status(none);
  ASSERT_TRUE(first.question);
  const std::size_t task = first.question->task, other = first.question->other;
  // The pair asked answered past the guide (on the main screen): another question.
  CriterionAnswers answered = none;
  answered.set_better(task, other);
  const GuideStatus after = guide.status(answered);
  EXPECT_NE(said(after), said(first));
  EXPECT_EQ(said(after), said(ComparisonGuide(unasked).status(answered)));
  EXPECT_EQ(said(guide.status(none)), said(first));  // taken back: the first question again
  // "Not sure" on the pair: the same answers, another question.
  ComparisonGuide twin = unasked;
  guide.record_not_sure(task, other);
  twin.record_not_sure(task, other);
  EXPECT_NE(said(guide.status(none)), said(first));
  EXPECT_EQ(said(guide.status(none)), said(twin.status(none)));
  // An answer recorded: what it leaves is asked next, as the twin that recorded it too asks.
  guide.record_answer(none, other, task);
  twin.record_answer(none, other, task);
  CriterionAnswers reversed = none;
  reversed.set_better(other, task);
  EXPECT_EQ(said(guide.status(reversed)), said(twin.status(reversed)));

  // A cycle the person answered is asked again; once the memory of who answered what is
  // restored to none (an undo past the sitting's first answer), nothing is re-asked.
  CriterionAnswers cycle(3);
  cycle.set_better(0, 1);
  cycle.set_better(1, 2);
  cycle.set_better(2, 0);
  ComparisonGuide sitting;
  sitting.begin(cycle);
  ComparisonGuide restored = sitting;
  ASSERT_TRUE(sitting.status(cycle).question);
  EXPECT_TRUE(sitting.status(cycle).question->reask);
  const ComparisonGuide::Memory nobody{BitMatrix(3), {}, 0};
  sitting.restore(nobody);
  restored.restore(nobody);
  EXPECT_EQ(said(sitting.status(cycle)), said(restored.status(cycle)));
  EXPECT_FALSE(sitting.status(cycle).question && sitting.status(cycle).question->reask);
}

}  // namespace
}  // namespace ordinex::testing
