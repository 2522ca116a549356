// The fewest answers whose reversal removes every cycle of a criterion's answers (a
// minimum feedback arc set), found per strongly connected group of tasks, since a cycle
// never leaves such a group.
//
// Exact up to kExactTasks tasks in one group: dynamic programming over the subsets of the
// group, O(2^k k^2), finds the cheapest order of the group (cost: the weights of the
// answers that point backwards in it); then every answer that some cheapest order reverses
// is a candidate, so that the caller can choose among equally cheap explanations. Beyond
// that size a heuristic: the group ordered by weighted wins, then single tasks moved to
// the place where they point backwards least until no move helps; the answers pointing
// backwards in that order are the candidates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "bit_matrix.h"

namespace ordinex {

// An answer `better` over `worse` that a cheapest explanation reverses.
struct FeedbackArc {
  std::size_t better = 0;
  std::size_t worse = 0;
};

class FeedbackArcs {
 public:
  // Largest group solved exactly; 2^12 subsets times one run per answer of the group stays
  // within a few milliseconds.
  static constexpr std::size_t kExactTasks = 12;

  FeedbackArcs() = delete;

  // Groups of at least three tasks that reach each other through the answers (bit (a, b)
  // of wins: a answered better than b); every cycle lies inside one of them.
  static std::vector<std::vector<std::size_t>> cyclic_groups(const BitMatrix& wins);
  // The strongly connected components of the answers: tasks a and b get the same number
  // exactly when each leads to the other (a task always to itself). Found in two depth-first
  // passes that pick the next task from bit rows, so without a transitive closure.
  static std::vector<std::size_t> components(const BitMatrix& wins);

  // The candidates of one group: answers inside the group that a cheapest set of reversed
  // answers contains. weight(better, worse) > 0 is the cost of reversing that answer.
  static std::vector<FeedbackArc> candidates(
      const BitMatrix& wins, const std::vector<std::size_t>& group,
      const std::function<int64_t(std::size_t, std::size_t)>& weight);

  // The cost of the cheapest order of the group's tasks (exact: at most kExactTasks).
  static int64_t cheapest_cost(const std::vector<std::vector<int64_t>>& weights);
};

}  // namespace ordinex
