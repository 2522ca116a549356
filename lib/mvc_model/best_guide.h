// Chooses the next question when only the best task is wanted, across all criteria: the
// pair whose answer is expected to bring the winner's certainty nearest.
//
// Certifying a winner W needs W's lowest possible overall score above every other task's
// highest. So the leader W (the task whose range of possible scores has the highest
// middle) is set against the tasks that can still reach it (contenders). For every
// undecided pair that holds W or a contender, under every criterion, both answers are
// weighed:
//  - W answered better than x raises W's lowest score by the criterion's weight times
//    the tasks newly below W (x and all x is better than, by transitivity); that gain
//    counts once for every contender, each capped at what that contender still lacks;
//  - x answered better than a contender t lowers t's highest score by the weight times
//    the tasks newly above t (x and all that are better than x), capped at what t lacks.
// The chance of each answer comes from where the two tasks can still stand under the
// criterion (the middle and width of each one's range of places). The question with the
// greatest expected gain is asked. Tasks that cannot win are never ordered; they only
// need to lose enough. Pairs set aside ("Not sure") are asked only when no other pair
// that holds W or a contender is left. Knows no screen.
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
};

}  // namespace ordinex
