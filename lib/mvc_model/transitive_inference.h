// Answers that follow from one criterion's given answers by transitivity: A better than
// B and B better than C imply A better than C.
//
// Contradictions: an answer that lies on a cycle (A > B > C > A, or any longer circle of
// answers) contradicts the others of that cycle, so it takes no part in inference; the
// person is to resolve the cycle first. Only the remaining answers, which order the tasks
// without contradiction, are followed. Hence an implied answer never contradicts a given
// one, never creates a cycle, and a cyclic set of answers implies nothing from its cycle.
// Given answers are never changed, and filling the implied answers leaves nothing more to
// imply. Runs in O(n^3 / 64) word operations: the answers on cycles are found through the
// strongly connected components (n^2 / 64 word operations and one step per answer), then
// one transitive closure of the rest.
#pragma once

#include <cstddef>
#include <vector>

#include "criterion_answers.h"

namespace ordinex {

// An undecided pair whose answer follows: task `better` is better than task `worse`.
struct ImpliedAnswer {
  std::size_t better = 0;
  std::size_t worse = 0;
};

class TransitiveInference {
 public:
  TransitiveInference() = delete;

  // Every undecided pair whose answer follows from the given answers, ordered by the pair's
  // lower task number, then its higher one.
  static std::vector<ImpliedAnswer> implied(const CriterionAnswers& answers);
  // What follows from answers given as a "better than" relation (bit (a, b): a better
  // than b): the transitive closure of the answers that lie on no cycle.
  static BitMatrix order(const BitMatrix& wins);
};

}  // namespace ordinex
