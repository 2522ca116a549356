// How far each task's overall score can still move while pairs are undecided, and
// whether the best task is already certain. A task's lowest possible overall score counts
// every undecided pair as lost, its highest as won, under every criterion; both go
// through the model's own score function (ModelTasks::overall_for), so the rounding is
// the one the results table shows. Since a score never falls when a win is added, every
// way of answering the undecided pairs gives each task a score between the two.
//
// The winner is settled when one task's lowest possible score is above every other
// task's highest; several tasks share first place for certain when each one's score is
// fixed (lowest equals highest), the scores are equal, and every other task's highest
// is below them. Counting wins and losses reads each criterion's answers once as bit
// rows: O(n^2 / 64) word operations per criterion. Knows no screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "criterion_answers.h"

namespace ordinex {

class ModelParts;

struct ScoreRange {
  int lowest = 0;
  int highest = 0;
};

struct BestStanding {
  // Per task, in the order of the answers' tasks.
  std::vector<ScoreRange> ranges;
  // The settled winner, or the tasks that share first place for certain, in task order;
  // empty while the best is not yet certain.
  std::vector<std::size_t> best;
  // Per task: whether it can still be best (or share first place): its highest possible
  // score is at least every other task's lowest. can_be_best counts them.
  std::vector<bool> may_be_best;
  std::size_t can_be_best = 0;
  // Undecided pairs over every criterion.
  int64_t undecided = 0;
};

class BestBounds {
 public:
  BestBounds() = delete;

  // answers: one per criterion, in the criteria's order, all over the same tasks in the
  // same order; weights: the criteria's normalised weights in that order. The answers
  // are taken as they are (fill the implied pairs first to count them).
  static BestStanding standing(const std::vector<CriterionAnswers>& answers,
                               const std::vector<double>& weights);

  // Each criterion's answers over the model's tasks (in the model's task order) with the
  // pairs that follow by transitivity added, in the criteria's order.
  static std::vector<CriterionAnswers> answers_with_inference(const ModelParts& model);
  static std::vector<double> weights(const ModelParts& model);
  // The model's standing: its answers with inference included.
  static BestStanding standing(const ModelParts& model);

  // Per criterion and task: the tasks it is answered better than, and worse than.
  static std::vector<int> wins_of(const CriterionAnswers& answers);
  static std::vector<int> losses_of(const CriterionAnswers& answers);
};

}  // namespace ordinex
