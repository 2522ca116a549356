/*
 * Checks the counting of circular triads, three tasks where a beats b, b beats c and c beats a,
 * and the zeta derived from that count. Small answer sets written as text have hand-checked
 * results, which also vet the brute-force count. That count then serves as the oracle for 300
 * random tasks. The remaining tests cover the search that returns one triad at a time from a
 * starting task.
 */
#include <gtest/gtest.h>

#include "mvc_model/circular_triads.h"
#include "support/answers_fixture.h"

namespace ordinex::testing {
namespace {

struct TriadCase {
  const char* what;
  std::size_t tasks;
  // Space-separated "a>b" entries, a better than b; a pair not listed stays undecided and can be
  // on no cycle.
  const char* answers;
  int64_t triads;
  // 1 minus triads over the most possible for that many tasks: one cycle among 4 tasks gives 1 -
  // 1/2 = 0.5. Below three tasks that maximum is 0 and zeta is 1.
  double zeta;
};

// Expected counts checked by hand; "ties" are tasks with equal numbers of wins.
const TriadCase kTriadCases[] = {
    {"no tasks", 0, "", 0, 1.0},
    {"two tasks", 2, "1>0", 0, 1.0},
    {"all undecided", 5, "", 0, 1.0},
    {"n = 3 one cycle", 3, "0>1 1>2 2>0", 1, 0.0},
    {"n = 3 one cycle the other way", 3, "1>0 2>1 0>2", 1, 0.0},
    {"n = 3 transitive", 3, "0>1 1>2 0>2", 0, 1.0},
    {"undecided pair breaks the cycle", 3, "0>1 1>2", 0, 1.0},
    {"n = 4 ties 2,2,1,1: two cycles of d_max 2", 4, "0>1 1>2 2>0 0>3 1>3 3>2", 2, 0.0},
    {"n = 4 one cycle", 4, "0>1 1>2 2>0 0>3 1>3 2>3", 1, 0.5},
    {"n = 5 all tied at 2 wins: the most cycles", 5, "0>1 0>2 1>2 1>3 2>3 2>4 3>4 3>0 4>0 4>1", 5,
     0.0},
    {"n = 5 cycle among undecided others", 5, "0>1 1>2 2>0", 1, 0.8},
    {"n = 6 two disjoint cycles", 6, "0>1 1>2 2>0 3>4 4>5 5>3", 2, 0.75},
};

TEST(CircularTriads, CountsAndZetaOverCases) {
  for (const TriadCase& c : kTriadCases) {
    const CriterionAnswers answers = answers_of(c.tasks, c.answers);
    EXPECT_EQ(CircularTriads::count(answers), c.triads) << c.what;
    EXPECT_EQ(brute_force_triads(answers), c.triads) << c.what;
    EXPECT_DOUBLE_EQ(CircularTriads::zeta(c.tasks, c.triads), c.zeta) << c.what;
  }
}

TEST(CircularTriads, MostTriadsFollowsOddAndEvenFormulas) {
  // Odd n gives (n^3 - n) / 24, so 7 gives 336 / 24 = 14; even n gives (n^3 - 4n) / 24, so 6 gives
  // 192 / 24 = 8.
  const std::pair<std::size_t, int64_t> cases[] = {{0, 0}, {1, 0}, {2, 0},  {3, 1},          {4, 2},
                                                   {5, 5}, {6, 8}, {7, 14}, {300, 1'124'950}};
  for (const auto& [n, most] : cases) EXPECT_EQ(CircularTriads::max_count(n), most) << n;
}

// Two independent oracles at full size: every triple looked at, and for a complete set of
// answers Kendall's formula from the numbers of wins, n(n-1)(2n-1)/12 - sum(s^2)/2.
TEST(CircularTriads, ThreeHundredRandomTasksMatchBruteForce) {
  for (const double undecided : {0.0, 0.3, 0.9}) {
    const CriterionAnswers answers = random_answers(300, undecided, 17);
    const int64_t triads = CircularTriads::count(answers);
    EXPECT_EQ(triads, brute_force_triads(answers)) << undecided;
    // Keeps the comparison above from passing merely because both counts are 0.
    EXPECT_GT(triads, 0) << undecided;
    // The formula counts from wins alone, so it holds only when every pair is decided.
    if (undecided == 0.0) {
      const int64_t n = 300;
      int64_t squares = 0;
      for (std::size_t a = 0; a < 300; ++a) {
        int64_t wins = 0;
        for (std::size_t b = 0; b < 300; ++b) wins += answers.better(a, b) ? 1 : 0;
        squares += wins * wins;
      }
      EXPECT_EQ(triads, n * (n - 1) * (2 * n - 1) / 12 - squares / 2);
    }
  }
}

TEST(CircularTriads, FindGivesATriadThatIsACycle) {
  const CriterionAnswers consistent = answers_of(4, "0>1 1>2 0>2 2>3");
  EXPECT_FALSE(CircularTriads::find(consistent).has_value());

  // 0>3 joins the two cycles without closing a third.
  const CriterionAnswers answers = answers_of(6, "0>1 1>2 2>0 3>4 4>5 5>3 0>3");
  std::vector<std::size_t> firsts;
  std::size_t from = 0;
  for (int i = 0; i < 6; ++i) {
    const auto triad = CircularTriads::find(answers, from);
    ASSERT_TRUE(triad.has_value());
    EXPECT_TRUE(answers.better(triad->a, triad->b) && answers.better(triad->b, triad->c) &&
                answers.better(triad->c, triad->a));
    firsts.push_back(triad->a);
    // Starting one further on makes the search advance; the same triad may come back rotated, as
    // 1, 2, 0 after 0, 1, 2.
    from = triad->a + 1;
  }
  // Walking on from each triad's first task visits every task on a triad, then wraps.
  EXPECT_EQ(firsts, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
}

TEST(CircularTriads, FindSkipsTasksOnNoTriad) {
  const CriterionAnswers answers = answers_of(5, "2>3 3>4 4>2 0>1");
  const auto triad = CircularTriads::find(answers, 0);
  ASSERT_TRUE(triad.has_value());
  EXPECT_EQ(triad->a, 2U);
  EXPECT_EQ(CircularTriads::find(answers, 5 - 0)->a, 2U);  // from past the end wraps around
}

}  // namespace
}  // namespace ordinex::testing
