// The fewest answers whose reversal removes every cycle: the groups that hold cycles, the
// exact cheapest cost against trying every order, the candidates of small cases, weights
// that keep confirmed answers out, and the heuristic for large groups, whose candidates
// always leave the group without a cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "mvc_model/feedback_arcs.h"

namespace ordinex::testing {
namespace {

using Edges = std::vector<std::pair<std::size_t, std::size_t>>;

BitMatrix wins_of(std::size_t n, const Edges& edges) {
  BitMatrix wins(n);
  for (const auto& [a, b] : edges) wins.set(a, b);
  return wins;
}

Edges sorted(std::vector<FeedbackArc> arcs) {
  Edges out;
  for (const FeedbackArc& arc : arcs) out.emplace_back(arc.better, arc.worse);
  std::sort(out.begin(), out.end());
  return out;
}

int64_t unit(std::size_t, std::size_t) { return 1; }

TEST(FeedbackArcs, GroupsHoldTheTasksOfCyclesOnly) {
  // 0 > 1 > 2 > 0 is a cycle; 3 and 4 hang off it without closing one.
  const BitMatrix wins = wins_of(5, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {4, 0}});
  EXPECT_EQ(FeedbackArcs::cyclic_groups(wins), (std::vector<std::vector<std::size_t>>{{0, 1, 2}}));
  EXPECT_TRUE(FeedbackArcs::cyclic_groups(wins_of(4, {{0, 1}, {1, 2}, {0, 2}, {2, 3}})).empty());
}

// Components against mutual reachability read from the transitive closure, on random
// answers of several densities over more tasks than one word of bits holds; the groups
// are the components of three tasks or more, in task order.
TEST(FeedbackArcs, ComponentsAreTheTasksThatReachEachOther) {
  for (const double density : {0.0, 0.01, 0.03, 0.08, 0.3, 0.6}) {
    for (uint32_t seed = 0; seed < 4; ++seed) {
      SCOPED_TRACE("density " + std::to_string(density) + " seed " + std::to_string(seed));
      const std::size_t n = 70 + seed;
      std::mt19937 random(seed);
      std::bernoulli_distribution edge(density);
      BitMatrix wins(n);
      for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b)
          if (edge(random)) random() % 2 ? wins.set(a, b) : wins.set(b, a);
      BitMatrix reach = wins;
      reach.close_transitively();
      const std::vector<std::size_t> component = FeedbackArcs::components(wins);
      std::vector<std::vector<std::size_t>> groups;
      for (std::size_t a = 0; a < n; ++a) {
        std::vector<std::size_t> group{a};
        for (std::size_t b = 0; b < n; ++b) {
          if (a == b) continue;
          const bool both = reach.test(a, b) && reach.test(b, a);
          ASSERT_EQ(component[a] == component[b], both) << a << " " << b;
          if (both) group.push_back(b);
        }
        if (group.size() >= 3 && a < group[1]) {
          std::sort(group.begin(), group.end());
          groups.push_back(group);
        }
      }
      EXPECT_EQ(FeedbackArcs::cyclic_groups(wins), groups);
    }
  }
}

TEST(FeedbackArcs, CandidatesOfSmallCases) {
  struct Case {
    const char* what;
    std::size_t n;
    Edges edges;
    Edges expected;
  };
  const Case cases[] = {
      {"one cycle: any of its answers", 3, {{0, 1}, {1, 2}, {2, 0}}, {{0, 1}, {1, 2}, {2, 0}}},
      {"two cycles sharing an answer: that one",
       4,
       {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {3, 0}, {2, 3}},
       {{0, 1}}},
      {"a four-cycle with a chord: the answers on both cycles",
       4,
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}},
       {{2, 3}, {3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BitMatrix wins = wins_of(c.n, c.edges);
    const auto groups = FeedbackArcs::cyclic_groups(wins);
    ASSERT_EQ(groups.size(), 1U);
    EXPECT_EQ(sorted(FeedbackArcs::candidates(wins, groups.front(), unit)), c.expected);
  }
}

TEST(FeedbackArcs, ConfirmedAnswerIsBlamedOnlyWhenNothingElseWill) {
  const BitMatrix wins = wins_of(3, {{0, 1}, {1, 2}, {2, 0}});
  auto heavy = [](std::size_t a, std::size_t b) -> int64_t { return a == 1 && b == 2 ? 100 : 1; };
  EXPECT_EQ(sorted(FeedbackArcs::candidates(wins, {0, 1, 2}, heavy)), (Edges{{0, 1}, {2, 0}}));
}

TEST(FeedbackArcs, ExactCostMatchesTryingEveryOrder) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    const std::size_t k = 3 + static_cast<std::size_t>(round % 5);
    std::vector<std::vector<int64_t>> w(k, std::vector<int64_t>(k, 0));
    for (std::size_t i = 0; i < k; ++i)
      for (std::size_t j = i + 1; j < k; ++j) {
        const int64_t weight = 1 + static_cast<int64_t>(random() % 3);
        if (random() % 2) {
          w[i][j] = weight;
        } else {
          w[j][i] = weight;
        }
      }
    std::vector<std::size_t> order(k);
    std::iota(order.begin(), order.end(), 0);
    int64_t best = -1;
    do {
      int64_t cost = 0;
      for (std::size_t x = 0; x < k; ++x)
        for (std::size_t y = x + 1; y < k; ++y) cost += w[order[y]][order[x]];
      if (best < 0 || cost < best) best = cost;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(FeedbackArcs::cheapest_cost(w), best) << "round " << round;
  }
}

TEST(FeedbackArcs, LargeGroupCandidatesLeaveItWithoutACycle) {
  // A true order of 40 with every eighth answer reversed: one group beyond the exact size.
  const std::size_t n = 40;
  std::mt19937 random(3);
  BitMatrix wins(n);
  int reversed = 0;
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b) {
      const bool slip = random() % 8 == 0;
      reversed += slip ? 1 : 0;
      wins.set(slip ? b : a, slip ? a : b);
    }
  const auto groups = FeedbackArcs::cyclic_groups(wins);
  ASSERT_EQ(groups.size(), 1U);
  ASSERT_GT(groups.front().size(), FeedbackArcs::kExactTasks);
  const auto arcs = FeedbackArcs::candidates(wins, groups.front(), unit);
  EXPECT_LE(static_cast<int>(arcs.size()), reversed);
  BitMatrix fixed = wins;
  for (const FeedbackArc& arc : arcs) {
    fixed.reset(arc.better, arc.worse);
    fixed.set(arc.worse, arc.better);
  }
  EXPECT_TRUE(FeedbackArcs::cyclic_groups(fixed).empty());
}

}  // namespace
}  // namespace ordinex::testing
