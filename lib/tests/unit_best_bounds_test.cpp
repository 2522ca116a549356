// "Find the best" at model level. Bounds: each task's lowest and highest possible overall
// score against brute force over every completion of the undecided pairs of small
// documents (a table), the settled best staying best under every completion, ties shared,
// and the tasks that can still be best. Question choice: a simulated consistent person
// always ends on the true best, and no question is ever a decided pair; set-aside pairs.
// The sitting on a model: undo and redo restore the status, a slip on a cycle is asked
// again, changes made elsewhere are followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mvc_model/best_bounds.h"
#include "mvc_model/best_guide.h"
#include "mvc_model/find_best.h"
#include "mvc_model/model_support.h"
#include "mvc_model/model_tasks.h"
#include "mvc_model/transitive_inference.h"
#include "support/answers_fixture.h"
#include "support/model_fixture.h"

namespace ordinex::testing {
namespace {

void fill(CriterionAnswers& answers) {
  for (const ImpliedAnswer& implied : TransitiveInference::implied(answers))
    answers.set_better(implied.better, implied.worse);
}

std::vector<double> normalised(const std::vector<int>& raw) {
  const int sum = std::accumulate(raw.begin(), raw.end(), 0);
  std::vector<double> weights;
  for (int r : raw) weights.push_back(model_support::round2(static_cast<double>(r) / sum));
  return weights;
}

std::vector<int> scores_of(const std::vector<CriterionAnswers>& answers,
                           const std::vector<double>& weights) {
  const std::size_t n = answers.front().size();
  std::vector<int> scores;
  for (std::size_t t = 0; t < n; ++t) {
    std::vector<int> wins;
    for (const CriterionAnswers& crit : answers) {
      int count = 0;
      for (std::size_t u = 0; u < n; ++u) count += crit.better(t, u) ? 1 : 0;
      wins.push_back(count);
    }
    scores.push_back(ModelTasks::overall_for(weights, wins, n));
  }
  return scores;
}

struct Brute {
  std::vector<int> lowest, highest;
  // Tasks with the top score (alone or shared) in at least one completion.
  std::vector<bool> top_somewhere;
  // Sets of tasks with the top score, one per completion.
  std::vector<std::vector<std::size_t>> tops;
  int64_t undecided = 0;
};

// Every way of answering the undecided pairs, consistent or not.
Brute brute_force(std::vector<CriterionAnswers> answers, const std::vector<double>& weights) {
  const std::size_t n = answers.front().size();
  struct Open {
    std::size_t crit, a, b;
  };
  std::vector<Open> open;
  for (std::size_t c = 0; c < answers.size(); ++c)
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b < n; ++b)
        if (!answers[c].decided(a, b)) open.push_back({c, a, b});
  Brute out;
  out.undecided = static_cast<int64_t>(open.size());
  out.lowest.assign(n, INT32_MAX);
  out.highest.assign(n, INT32_MIN);
  out.top_somewhere.assign(n, false);
  for (uint64_t mask = 0; mask < (uint64_t{1} << open.size()); ++mask) {
    for (std::size_t i = 0; i < open.size(); ++i) {
      const Open& pair = open[i];
      if ((mask >> i) & 1U) {
        answers[pair.crit].set_better(pair.a, pair.b);
      } else {
        answers[pair.crit].set_better(pair.b, pair.a);
      }
    }
    const std::vector<int> scores = scores_of(answers, weights);
    const int top = *std::max_element(scores.begin(), scores.end());
    std::vector<std::size_t> tops;
    for (std::size_t t = 0; t < n; ++t) {
      out.lowest[t] = std::min(out.lowest[t], scores[t]);
      out.highest[t] = std::max(out.highest[t], scores[t]);
      if (scores[t] == top) {
        out.top_somewhere[t] = true;
        tops.push_back(t);
      }
    }
    out.tops.push_back(tops);
  }
  return out;
}

struct Document {
  const char* name;
  std::size_t n;
  std::vector<int> raw;
  std::vector<std::string> answers;  // per criterion, as answers_of reads them
  std::vector<std::size_t> best;     // the settled best expected; empty: not settled
};

const Document documents[] = {
    {"nothing answered", 3, {1, 2}, {"", ""}, {}},
    {"one task wins everything", 4, {3, 1}, {"0>1 0>2 0>3", "0>1 0>2 0>3"}, {0}},
    {"leader not yet safe", 4, {3, 1}, {"0>1 0>2 0>3", "1>0"}, {}},
    {"chain implies the rest", 4, {2, 2}, {"0>1 1>2 2>3", "0>1 1>2"}, {0}},
    {"a tie decided everywhere", 3, {1}, {"0>1 1>2 2>0"}, {0, 1, 2}},
    {"two share first place",
     4,
     {1, 1},
     {"0>2 0>3 1>0 1>2 1>3 2>3", "0>1 0>2 0>3 1>2 1>3 2>3"},
     {0, 1}},
    {"rounding: seven tasks", 7, {1}, {"0>1 0>2 0>3 0>4 0>5 0>6 1>2 1>3 1>4 1>5 1>6"}, {0}},
    {"cycle implies nothing", 4, {2, 1}, {"0>1 1>2 2>0 0>3", "3>0"}, {}},
    {"weights decide", 3, {5, 1}, {"0>1 0>2", "1>0 2>0"}, {0}},
    {"open pairs everywhere", 4, {4, 3, 2}, {"0>1", "2>3", "1>2"}, {}},
};

class BestBoundsTable : public ::testing::TestWithParam<Document> {};

TEST_P(BestBoundsTable, BoundsAreTheExtremesOfEveryCompletion) {
  const Document& doc = GetParam();
  std::vector<CriterionAnswers> answers;
  for (const std::string& spec : doc.answers) {
    answers.push_back(answers_of(doc.n, spec));
    fill(answers.back());
  }
  const std::vector<double> weights = normalised(doc.raw);
  const BestStanding standing = BestBounds::standing(answers, weights);
  const Brute brute = brute_force(answers, weights);
  ASSERT_EQ(standing.ranges.size(), doc.n);
  for (std::size_t t = 0; t < doc.n; ++t) {
    EXPECT_EQ(standing.ranges[t].lowest, brute.lowest[t]) << "task " << t;
    EXPECT_EQ(standing.ranges[t].highest, brute.highest[t]) << "task " << t;
  }
  EXPECT_EQ(standing.undecided, brute.undecided);
  EXPECT_EQ(standing.best, doc.best);
  // A settled best is the set of top tasks under every completion.
  if (!standing.best.empty()) {
    for (const auto& tops : brute.tops) EXPECT_EQ(tops, standing.best);
  }
  // Every task that is top under some completion is counted as one that can be best.
  const auto could = static_cast<std::size_t>(
      std::count(brute.top_somewhere.begin(), brute.top_somewhere.end(), true));
  EXPECT_GE(standing.can_be_best, could);
  if (standing.best.size() == 1) {
    EXPECT_EQ(standing.can_be_best, 1U);
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, BestBoundsTable, ::testing::ValuesIn(documents),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Random small documents: the bounds hold the true scores of every completion, and are
// reached by one of them.
TEST(BestBounds, RandomDocumentsAgreeWithBruteForce) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const std::size_t n = 3 + seed % 3;
    std::vector<CriterionAnswers> answers;
    for (uint32_t c = 0; c < 2; ++c) {
      answers.push_back(random_answers(n, 0.55, seed * 7 + c));
      fill(answers.back());
    }
    const std::vector<double> weights = normalised({1 + static_cast<int>(seed % 5), 2});
    const BestStanding standing = BestBounds::standing(answers, weights);
    const Brute brute = brute_force(answers, weights);
    if (brute.undecided > 16) continue;
    for (std::size_t t = 0; t < n; ++t) {
      ASSERT_EQ(standing.ranges[t].lowest, brute.lowest[t]) << "seed " << seed;
      ASSERT_EQ(standing.ranges[t].highest, brute.highest[t]) << "seed " << seed;
    }
    if (!standing.best.empty()) {
      for (const auto& tops : brute.tops) ASSERT_EQ(tops, standing.best) << "seed " << seed;
    }
  }
}

// A simulated person with hidden orders answers the guide until the best is settled.
struct GuideRun {
  int64_t asked = 0;
  bool asked_decided = false;
  std::vector<std::size_t> best;
};

GuideRun run_guide(const std::vector<std::vector<int>>& place, const std::vector<double>& weights,
                   const BestGuide::SetAside& aside = {}) {
  const std::size_t n = place.front().size();
  std::vector<CriterionAnswers> answers(place.size(), CriterionAnswers(n));
  GuideRun run;
  for (;;) {
    const BestStanding standing = BestBounds::standing(answers, weights);
    if (!standing.best.empty()) {
      run.best = standing.best;
      return run;
    }
    const auto q = BestGuide::next(answers, weights, standing, aside);
    if (!q) return run;
    CriterionAnswers& crit = answers[q->crit];
    if (q->a == q->b || crit.decided(q->a, q->b)) run.asked_decided = true;
    const bool a_better = place[q->crit][q->a] < place[q->crit][q->b];
    crit.set_better(a_better ? q->a : q->b, a_better ? q->b : q->a);
    fill(crit);
    if (++run.asked > 10000) return run;
  }
}

std::vector<std::size_t> true_best(const std::vector<std::vector<int>>& place,
                                   const std::vector<double>& weights) {
  const std::size_t n = place.front().size();
  std::vector<CriterionAnswers> answers(place.size(), CriterionAnswers(n));
  for (std::size_t c = 0; c < place.size(); ++c)
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = 0; b < n; ++b)
        if (place[c][a] < place[c][b]) answers[c].set_better(a, b);
  const std::vector<int> scores = scores_of(answers, weights);
  const int top = *std::max_element(scores.begin(), scores.end());
  std::vector<std::size_t> best;
  for (std::size_t t = 0; t < n; ++t)
    if (scores[t] == top) best.push_back(t);
  return best;
}

std::vector<std::vector<int>> hidden_places(std::size_t n, std::size_t crits,
                                            std::mt19937& random) {
  std::vector<std::vector<int>> place(crits, std::vector<int>(n));
  for (auto& p : place) {
    std::iota(p.begin(), p.end(), 0);
    std::shuffle(p.begin(), p.end(), random);
  }
  return place;
}

TEST(BestGuide, SettlesOnTheTrueBestAndNeverAsksADecidedPair) {
  std::mt19937 random(3);
  for (int run = 0; run < 60; ++run) {
    const std::size_t n = 4 + run % 9;
    const std::size_t crits = 1 + run % 4;
    const auto place = hidden_places(n, crits, random);
    std::vector<int> raw{5, 4, 3, 2};
    raw.resize(crits);
    const std::vector<double> weights = normalised(raw);
    const GuideRun result = run_guide(place, weights);
    EXPECT_FALSE(result.asked_decided) << "run " << run;
    EXPECT_EQ(result.best, true_best(place, weights)) << "run " << run;
    EXPECT_LE(result.asked, static_cast<int64_t>(crits * n * (n - 1) / 2)) << "run " << run;
  }
}

// Equal weights and mirrored orders make ties: the tasks sharing first place are settled
// only once both are fully known, and then together.
TEST(BestGuide, TiesEndSharedFirstPlace) {
  const std::vector<std::vector<int>> place{{0, 1, 2, 3, 4}, {1, 0, 2, 3, 4}};
  const GuideRun result = run_guide(place, normalised({1, 1}));
  EXPECT_EQ(result.best, (std::vector<std::size_t>{0, 1}));
  EXPECT_FALSE(result.asked_decided);
}

// Pairs set aside once come only after every other; set aside twice, never.
TEST(BestGuide, SetAsidePairsComeLastAndTwiceSetAsideNever) {
  const std::size_t n = 5;
  const std::vector<double> weights = normalised({1});
  std::vector<CriterionAnswers> answers(1, CriterionAnswers(n));
  auto question = [&](const BestGuide::SetAside& aside) {
    return BestGuide::next(answers, weights, BestBounds::standing(answers, weights), aside);
  };
  const auto all_once = [](std::size_t, std::size_t, std::size_t) { return 1; };
  const auto all_twice = [](std::size_t, std::size_t, std::size_t) { return 2; };
  EXPECT_TRUE(question(all_once).has_value());
  EXPECT_FALSE(question(all_twice).has_value());
  // Only the pair 0-1 is set aside once: it is not asked while others remain.
  const auto first_aside = [](std::size_t, std::size_t a, std::size_t b) {
    return std::min(a, b) == 0 && std::max(a, b) == 1 ? 1 : 0;
  };
  for (int step = 0; step < 30; ++step) {
    const auto q = question(first_aside);
    if (!q) break;
    const bool is_aside = std::min(q->a, q->b) == 0 && std::max(q->a, q->b) == 1;
    // Another open pair that holds a task that can still be best.
    const BestStanding standing = BestBounds::standing(answers, weights);
    bool others_open = false;
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b < n; ++b)
        if (!(a == 0 && b == 1) && !answers[0].decided(a, b) &&
            (standing.may_be_best[a] || standing.may_be_best[b]))
          others_open = true;
    if (is_aside) {
      EXPECT_FALSE(others_open);
    }
    answers[0].set_better(std::min(q->a, q->b), std::max(q->a, q->b));  // lower number better
    fill(answers[0]);
  }
  EXPECT_EQ(BestBounds::standing(answers, weights).best, (std::vector<std::size_t>{0}));
}

// Criterion 0: 3 > 1 > 0 > 4 and 2 > 0, pairs 2-3 and 2-1 open; criterion 1: 0 > 1 > 4 > 3 > 2.
// Task 1 leads (its range reaches above task 0's fixed score) while task 0 can still be best.
// With 2-1 set aside for good, only 2-3 can settle it: "2 better" puts 2 above 1 too and
// drops 1 below 0, though neither 2 nor 3 can be best.
TEST(BestGuide, ALeaderIsRuledOutThroughAPairOfTwoOtherTasks) {
  const std::vector<double> weights = normalised({2, 3});
  std::vector<CriterionAnswers> answers(2, CriterionAnswers(5));
  for (const auto& [better, worse] :
       std::vector<std::pair<std::size_t, std::size_t>>{{3, 1}, {1, 0}, {0, 4}, {2, 0}})
    answers[0].set_better(better, worse);
  for (const auto& [better, worse] :
       std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {1, 4}, {4, 3}, {3, 2}})
    answers[1].set_better(better, worse);
  for (CriterionAnswers& crit : answers) fill(crit);
  const BestStanding before = BestBounds::standing(answers, weights);
  ASSERT_TRUE(before.best.empty());
  ASSERT_TRUE(before.may_be_best[0]);
  ASSERT_GT(before.ranges[1].highest, before.ranges[0].lowest);
  ASSERT_LT(before.ranges[1].lowest, before.ranges[0].lowest);
  const auto leader_pair_aside = [](std::size_t crit, std::size_t a, std::size_t b) {
    return crit == 0 && std::min(a, b) == 1 && std::max(a, b) == 2 ? 2 : 0;
  };
  const auto q = BestGuide::next(answers, weights, before, leader_pair_aside);
  ASSERT_TRUE(q.has_value());
  EXPECT_EQ(q->crit, 0u);
  EXPECT_EQ(std::min(q->a, q->b), 2u);
  EXPECT_EQ(std::max(q->a, q->b), 3u);
  answers[0].set_better(2, 3);
  fill(answers[0]);
  EXPECT_EQ(BestBounds::standing(answers, weights).best, (std::vector<std::size_t>{0}));
}

// n tasks fully ordered: 0 the best, or (reversed) n - 1 the best.
CriterionAnswers full_order(std::size_t n, bool reversed) {
  CriterionAnswers answers(n);
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b) answers.set_better(reversed ? b : a, reversed ? a : b);
  return answers;
}

// How far the criteria agree: read from the pairs answered under two criteria, never
// below 0, and small while few such pairs are known.
TEST(BestGuide, AgreementOfCriteria) {
  const std::size_t n = 12;  // 66 pairs
  const CriterionAnswers order = full_order(n, false);
  const CriterionAnswers reverse = full_order(n, true);
  struct Case {
    const char* name;
    std::vector<CriterionAnswers> answers;
    double low, high;
  };
  const std::vector<Case> cases{
      {"nothing answered", {CriterionAnswers(n), CriterionAnswers(n)}, 0, 0},
      {"a single criterion", {order}, 0, 0},
      {"different pairs answered", {answers_of(n, "0>1"), answers_of(n, "2>3")}, 0, 0},
      {"as many pairs the same as not", {answers_of(n, "0>1 2>3"), answers_of(n, "0>1 3>2")}, 0, 0},
      {"reversed orders", {order, reverse}, 0, 0},
      {"one pair the same", {answers_of(n, "0>1"), answers_of(n, "0>1")}, 0.005, 0.05},
      {"the same full order twice", {order, order}, 0.5, 0.65},
      {"the same full order three times", {order, order, order}, 0.75, 0.9},
  };
  for (const Case& c : cases) {
    const double agreement = BestGuide::agreement(c.answers);
    EXPECT_GE(agreement, c.low) << c.name;
    EXPECT_LE(agreement, c.high) << c.name;
  }
}

// Under a criterion without answers, the chance of an answer follows what the other
// criteria say as far as they agree, and stays even when they do not agree.
TEST(BestGuide, ChancesFollowAgreeingCriteria) {
  const std::size_t n = 12;
  const CriterionAnswers order = full_order(n, false);
  const std::vector<CriterionAnswers> agreeing{order, order, CriterionAnswers(n)};
  const double first_over_last = BestGuide::chance_better(agreeing, 2, 0, n - 1);
  const double first_over_second = BestGuide::chance_better(agreeing, 2, 0, 1);
  EXPECT_GT(first_over_last, 0.75);
  EXPECT_NEAR(BestGuide::chance_better(agreeing, 2, n - 1, 0), 1 - first_over_last, 1e-12);
  EXPECT_GT(first_over_second, 0.5);
  EXPECT_LT(first_over_second, first_over_last);

  const std::vector<CriterionAnswers> disagreeing{order, full_order(n, true), CriterionAnswers(n)};
  EXPECT_DOUBLE_EQ(BestGuide::chance_better(disagreeing, 2, 0, n - 1), 0.5);
  // With nothing from the other criteria, the places still open decide: task 1 is known
  // above three tasks, task 2 below three.
  std::vector<CriterionAnswers> own{CriterionAnswers(n), answers_of(n, "1>3 1>4 1>5 6>2 7>2 8>2")};
  EXPECT_GT(BestGuide::chance_better(own, 1, 1, 2), 0.75);
}

// The chance that a is found better than b when every order that agrees with the answers
// is as likely as any other: counted over every order of the tasks.
double exact_chance_better(const CriterionAnswers& answers, std::size_t a, std::size_t b) {
  std::vector<std::size_t> order(answers.size());
  std::iota(order.begin(), order.end(), 0);
  int agreeing = 0, a_above = 0;
  do {
    std::vector<std::size_t> place(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) place[order[k]] = k;
    bool agrees = true;
    for (std::size_t x = 0; x < order.size() && agrees; ++x)
      for (std::size_t y = 0; y < order.size() && agrees; ++y)
        if (answers.wins().test(x, y) && place[x] > place[y]) agrees = false;
    if (!agrees) continue;
    ++agreeing;
    a_above += place[a] < place[b] ? 1 : 0;
  } while (std::next_permutation(order.begin(), order.end()));
  return static_cast<double>(a_above) / agreeing;
}

// Under one criterion, the chances follow where the answers make each task likely to stand,
// against the exact chance over every order that agrees with the answers.
TEST(BestGuide, ChancesFollowWhereTheAnswersMakeATaskLikelyToStand) {
  const std::size_t n = 8;
  struct Case {
    const char* answers;
    std::size_t a, b;
  };
  const std::vector<Case> cases{
      {"0>1 0>2 0>3 0>4 0>5", 0, 6},      // a task that beat five, against an open one
      {"0>1 0>2 0>3 0>4 0>5", 1, 6},      // one that lost to it, against an open one
      {"0>1 0>2 0>3 0>4 5>6", 0, 5},      // two that beat others, four against one
      {"0>1 0>2 0>3 0>4 0>5 0>6", 0, 7},  // a task that beat all but one
      {"0>1 2>3 4>3 5>3", 0, 6},          // a task that beat one, against an open one
  };
  for (const Case& c : cases) {
    std::vector<CriterionAnswers> answers{answers_of(n, c.answers)};
    fill(answers[0]);
    const double exact = exact_chance_better(answers[0], c.a, c.b);
    EXPECT_NEAR(BestGuide::chance_better(answers, 0, c.a, c.b), exact, 0.1)
        << c.answers << ": " << c.a << " over " << c.b;
  }
  // Tasks 0 and 2 each beat one task, so the same places are open to both; but task 2 beat
  // a task that lost to two more, which says less of task 2 than beating a task known to
  // nothing says of task 0.
  std::vector<CriterionAnswers> answers{answers_of(n, "0>1 2>3 4>3 5>3")};
  ASSERT_GT(exact_chance_better(answers[0], 0, 6), exact_chance_better(answers[0], 2, 6) + 0.02);
  EXPECT_GT(BestGuide::chance_better(answers, 0, 0, 6),
            BestGuide::chance_better(answers, 0, 2, 6) + 0.02);
}

// Criteria that agree almost fully make a sharp belief; a task whose open places are far
// from it (first under the others, known below most tasks here) still gets a chance
// between the bounds, on either side.
TEST(BestGuide, ChancesStayFiniteWhenCriteriaAgreeAlmostFully) {
  const std::size_t n = 100;
  const std::size_t alike = 10;
  const CriterionAnswers order = full_order(n, false);
  std::vector<CriterionAnswers> answers(alike, order);
  answers.emplace_back(n);
  for (std::size_t t = 1; t + 2 < n; ++t) answers[alike].set_better(t, 0);
  ASSERT_GT(BestGuide::agreement(answers), 0.99);
  for (const std::size_t other : {n - 2, n - 1}) {
    const double chance = BestGuide::chance_better(answers, alike, 0, other);
    EXPECT_GE(chance, 0.02) << other;
    EXPECT_LE(chance, 0.98) << other;
    EXPECT_NEAR(BestGuide::chance_better(answers, alike, other, 0), 1 - chance, 1e-12) << other;
  }
}

class FindBestTest : public ModelTest {
 protected:
  // Answers the sitting's question as the hidden places say (0 best), k times.
  void answer(FindBest& sitting, int k, const std::vector<std::vector<int>>& place) {
    const std::vector<std::string> taskids = model().tasks.ids();
    const std::vector<std::string> critids = model().crits.ids();
    for (int i = 0; i < k; ++i) {
      const BestStatus status = sitting.status();
      ASSERT_TRUE(status.question.has_value());
      const BestAsk& q = *status.question;
      const auto c = std::find(critids.begin(), critids.end(), q.critid) - critids.begin();
      const auto l = std::find(taskids.begin(), taskids.end(), q.leftid) - taskids.begin();
      const auto r = std::find(taskids.begin(), taskids.end(), q.rightid) - taskids.begin();
      sitting.answer(q.critid, q.leftid, q.rightid, place[c][l] < place[c][r] ? 1 : 0);
    }
  }
};

bool same(const BestStatus& a, const BestStatus& b) {
  const bool same_question = a.question.has_value() == b.question.has_value() &&
                             (!a.question || (a.question->critid == b.question->critid &&
                                              a.question->leftid == b.question->leftid &&
                                              a.question->rightid == b.question->rightid));
  return same_question && a.best == b.best && a.can_be_best == b.can_be_best &&
         a.undecided == b.undecided;
}

TEST_F(FindBestTest, UndoAndRedoRestoreTheStatusAcrossCriteria) {
  make_document({"price", "comfort"}, {"a", "b", "c", "d", "e", "f"});
  const std::vector<std::vector<int>> place{{0, 1, 2, 3, 4, 5}, {2, 0, 1, 5, 4, 3}};
  FindBest sitting(model());
  sitting.begin();
  std::vector<BestStatus> seen{sitting.status()};
  std::vector<ModelComparisons::Json> stored{model().comps.data()};
  for (int i = 0; i < 5; ++i) {
    answer(sitting, 1, place);
    seen.push_back(sitting.status());
    stored.push_back(model().comps.data());
  }
  EXPECT_NE(seen.front().undecided, seen.back().undecided);
  for (int i = 5; i > 0; --i) {
    ASSERT_TRUE(sitting.undo());
    EXPECT_TRUE(same(sitting.status(), seen[i - 1])) << "after undoing answer " << i;
    EXPECT_EQ(model().comps.data(), stored[i - 1]);
  }
  EXPECT_FALSE(sitting.undo());
  for (int i = 1; i <= 5; ++i) {
    ASSERT_TRUE(sitting.redo());
    EXPECT_TRUE(same(sitting.status(), seen[i])) << "after redoing answer " << i;
  }
  EXPECT_FALSE(sitting.redo());
}

TEST_F(FindBestTest, SettlesOnTheTrueBestThroughTheModel) {
  make_document({"price", "comfort", "looks"}, {"a", "b", "c", "d", "e", "f", "g"});
  model().crits.set_rawrank(model().crits.ids()[0], 5);
  model().crits.set_rawrank(model().crits.ids()[1], 3);
  const std::vector<std::vector<int>> place{
      {3, 0, 1, 2, 4, 5, 6}, {0, 4, 1, 6, 2, 3, 5}, {6, 5, 0, 1, 2, 3, 4}};
  FindBest sitting(model());
  sitting.begin();
  int asked = 0;
  while (sitting.status().question && asked < 200) {
    answer(sitting, 1, place);
    ++asked;
  }
  const BestStatus status = sitting.status();
  ASSERT_EQ(status.best.size(), 1U);
  // The winner of the fully answered document.
  const std::vector<std::string> taskids = model().tasks.ids();
  std::vector<std::pair<std::string, std::optional<int>>> all;
  for (std::size_t c = 0; c < 3; ++c) {
    const std::string critid = model().crits.ids()[c];
    for (std::size_t a = 0; a < taskids.size(); ++a)
      for (std::size_t b = a + 1; b < taskids.size(); ++b)
        model().comps.compare(critid, taskids[a], taskids[b], place[c][a] < place[c][b] ? 1 : 0);
  }
  std::string winner;
  int top = -1;
  for (const std::string& taskid : taskids) {
    if (model().tasks.rank_overall(taskid) > top) {
      top = model().tasks.rank_overall(taskid);
      winner = taskid;
    }
  }
  EXPECT_EQ(status.best.front(), winner);
  EXPECT_LT(asked, 3 * 21);
}

TEST_F(FindBestTest, ASlipOnACycleIsAskedAgain) {
  make_document({"price"}, {"a", "b", "c", "d"});
  const std::vector<std::string> t = model().tasks.ids();
  const std::string c1 = model().crits.ids()[0];
  model().comps.compare(c1, t[0], t[1], 1);
  model().comps.compare(c1, t[1], t[2], 1);
  model().comps.compare(c1, t[2], t[0], 1);  // a > b > c > a
  FindBest sitting(model());
  sitting.begin();
  const BestStatus status = sitting.status();
  ASSERT_TRUE(status.question.has_value());
  EXPECT_TRUE(status.question->reask);
  EXPECT_TRUE(status.best.empty());
  EXPECT_FALSE(status.question->betterid.empty());
}

TEST_F(FindBestTest, FollowsChangesMadeElsewhere) {
  make_document({"price"}, {"a", "b", "c"});
  FindBest sitting(model());
  sitting.begin();
  EXPECT_EQ(sitting.status().undecided, 3);
  EXPECT_EQ(sitting.status().can_be_best, 3U);
  model().tasks.add("d");
  EXPECT_EQ(sitting.status().undecided, 6);
  const std::vector<std::string> t = model().tasks.ids();
  const std::string c1 = model().crits.ids()[0];
  for (std::size_t b = 1; b < t.size(); ++b) model().comps.compare(c1, t[0], t[b], 1);
  const BestStatus settled = sitting.status();
  EXPECT_EQ(settled.best, std::vector<std::string>{t[0]});
  EXPECT_FALSE(settled.question.has_value());
  EXPECT_EQ(settled.undecided, 3);
  // A second criterion where a loses everything makes the best open again.
  model().crits.add("comfort");
  const std::string c2 = model().crits.ids()[1];
  model().crits.set_rawrank(c2, 5);
  for (std::size_t b = 1; b < t.size(); ++b) model().comps.compare(c2, t[0], t[b], 0);
  EXPECT_TRUE(sitting.status().best.empty());
  EXPECT_TRUE(sitting.status().question.has_value());
}

TEST_F(FindBestTest, ModelStandingIncludesInference) {
  make_document({"price"}, {"a", "b", "c"});
  const std::vector<std::string> t = model().tasks.ids();
  const std::string c1 = model().crits.ids()[0];
  model().comps.compare(c1, t[0], t[1], 1);
  model().comps.compare(c1, t[1], t[2], 1);  // a > c follows
  const BestStanding standing = BestBounds::standing(model());
  EXPECT_EQ(standing.undecided, 0);
  EXPECT_EQ(standing.best, std::vector<std::size_t>{0});
  EXPECT_EQ(standing.ranges[0].lowest, ModelTasks::overall_for({1.0}, {2}, 3));
  EXPECT_EQ(standing.ranges[0].highest, standing.ranges[0].lowest);
}

}  // namespace
}  // namespace ordinex::testing
