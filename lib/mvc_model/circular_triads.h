// Consistency of one criterion's answers: the circular triads (three tasks where A was
// answered better than B, B better than C and C better than A) and Kendall's coefficient
// of consistence zeta = 1 - d / d_max. Undecided pairs take no part: a triad counts only
// when all three of its pairs are decided and form a cycle. Counting takes O(n^3 / 64)
// word operations on the answers' bit rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "criterion_answers.h"

namespace ordinex {

// Three tasks of a cycle: a better than b, b better than c, c better than a.
struct Triad {
  std::size_t a = 0;
  std::size_t b = 0;
  std::size_t c = 0;
};

class CircularTriads {
 public:
  CircularTriads() = delete;

  // The number of circular triads d.
  static int64_t count(const CriterionAnswers& answers);
  // d_max, the most circular triads that n tasks can form: (n^3 - n) / 24 for odd n,
  // (n^3 - 4n) / 24 for even n (0 below 3 tasks).
  static int64_t max_count(std::size_t n);
  // zeta = 1 - d / d_max: 1 for fully consistent answers, 0 for the most circular ones.
  // 1 below 3 tasks, where no triad can exist.
  static double zeta(std::size_t n, int64_t count);

  // A circular triad whose first task a is `from` or the first task after it (in task
  // order, wrapping around) that lies on one; b and c are the first that close a cycle
  // with a. None when the answers have no circular triad. Calling again with a + 1 walks
  // through the tasks that lie on triads.
  static std::optional<Triad> find(const CriterionAnswers& answers, std::size_t from = 0);
};

}  // namespace ordinex
