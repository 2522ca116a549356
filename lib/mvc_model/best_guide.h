// Chooses the next question when only the best task is wanted, across all criteria: the
// pair whose answer is expected to bring the winner's certainty nearest.
//
// Certifying a winner W needs W's lowest possible overall score above every other task's
// highest. The leader W (the task whose range of possible scores is highest, leaning to
// the top of the range) is set against the tasks that can still be best (contenders);
// each contender lacks the distance from its highest possible score to W's lowest (plus
// one point of the score). Every undecided pair of every criterion is weighed by both of
// its answers, with transitivity:
//  - "x better than y" raises W's lowest score, when W is x or above x, by the criterion's
//    weight times the tasks newly below W (y and all below y);
//  - it lowers the highest score of every contender (and of W) at or below y by the
//    weight times the tasks newly above it (x and all above x).
// Each gain counts as the drop of (what the contender lacks)^3, so that the contenders
// lacking most, whose answers also bound the others through transitivity, come first;
// W's gain counts once for every contender, at a share (0.4). W itself lacks the distance
// from its highest possible score to the best lowest of the others (plus one point), at half
// weight: if another task is best, W has to be ruled out too, and a pair of two tasks that
// cannot be best may do it when W is below one of them. The chance of each answer is a
// normal guess from where the two tasks are expected to stand under the criterion and the
// spread that places spread evenly over their open places would give. A task's expected
// place counts the tasks known above it and, for each task whose order with it is open,
// the chance that task is above, found the same way in a few rounds from the middles of
// the open places (so a task that beat many others is expected near the top of its open
// places).
// Where criteria agree, each task's open places are weighed by what the other criteria
// say of it: the criteria's normal scores taken as correlated by their agreement (Kendall's
// tau over the pairs answered under two criteria, shrunk toward 0 while few are known;
// never below 0, so criteria that disagree change nothing). The
// question with the greatest expected gain is asked. Tasks that cannot win
// are never ordered for their own sake; they only need to lose enough. Pairs set aside
// ("Not sure") are asked only when no other pair that holds W or a contender is left.
// One choice reads every pair once: O(C n^2) pairs, each with a few row operations of
// n / 64 words; the agreement reads every two criteria's answers as bit rows, and the
// expected places and the weighing of open places are O(C n^2) sums each. Knows no screen.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "best_bounds.h"
#include "criterion_answers.h"

namespace ordinex {

struct BestQuestion {
  std::size_t crit = 0;
  std::size_t a = 0;
  std::size_t b = 0;
};

class BestGuide {
 public:
  BestGuide() = delete;

  // How often the pair of criterion crit was set aside: once, it is asked only when no
  // other pair is left; twice, never again.
  using SetAside = std::function<int(std::size_t crit, std::size_t a, std::size_t b)>;

  // answers: per criterion, with the implied pairs filled; standing: BestBounds' of them.
  // None when the best is settled or no undecided pair can change it.
  static std::optional<BestQuestion> next(const std::vector<CriterionAnswers>& answers,
                                          const std::vector<double>& weights,
                                          const BestStanding& standing, const SetAside& set_aside);

  // How far the criteria agree: over the pairs answered under two criteria, the share
  // answered the same way less the share answered the other way, shrunk toward 0 while
  // few such pairs are known; 0 when they agree no more than by chance.
  static double agreement(const std::vector<CriterionAnswers>& answers);
  // The chance the choice gives to the answer "a better than b" under criterion crit (an
  // undecided pair).
  static double chance_better(const std::vector<CriterionAnswers>& answers, std::size_t crit,
                              std::size_t a, std::size_t b);
};

}  // namespace ordinex
