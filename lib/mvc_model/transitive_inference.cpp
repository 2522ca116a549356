#include "transitive_inference.h"

#include <bit>

#include "feedback_arcs.h"

namespace ordinex {

namespace {

// The answers that lie on no cycle. An answer a > b lies on a cycle exactly when b leads
// back to a through the answers, that is when a and b lie in one strongly connected
// component; what is left orders the tasks without contradiction.
BitMatrix acyclic_answers(const BitMatrix& wins) {
  const std::vector<std::size_t> component = FeedbackArcs::components(wins);
  BitMatrix kept = wins;
  for (std::size_t a = 0; a < wins.size(); ++a) {
    const BitMatrix::Word* row = wins.row(a);
    for (std::size_t w = 0; w < wins.words(); ++w) {
      for (BitMatrix::Word left = row[w]; left != 0; left &= left - 1) {
        const std::size_t b =
            w * BitMatrix::kWordBits + static_cast<std::size_t>(std::countr_zero(left));
        if (component[a] == component[b]) kept.reset(a, b);
      }
    }
  }
  return kept;
}

}  // namespace

BitMatrix TransitiveInference::order(const BitMatrix& wins) {
  BitMatrix order = acyclic_answers(wins);
  order.close_transitively();
  return order;
}

std::vector<ImpliedAnswer> TransitiveInference::implied(const CriterionAnswers& answers) {
  const BitMatrix order = TransitiveInference::order(answers.wins());
  std::vector<ImpliedAnswer> found;
  const std::size_t n = answers.size();
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      if (answers.decided(a, b)) continue;
      if (order.test(a, b)) {
        found.push_back({a, b});
      } else if (order.test(b, a)) {
        found.push_back({b, a});
      }
    }
  }
  return found;
}

}  // namespace ordinex
