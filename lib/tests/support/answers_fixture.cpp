/*
 * Builds one criterion's answers from text or from seeded random draws, and counts circular triads
 * by a cubic scan. Both builders start with n tasks and record each decision through set_better,
 * better task first; the count reads them back through better.
 */
#include "support/answers_fixture.h"

#include <random>
#include <sstream>
#include <stdexcept>

namespace ordinex::testing {

CriterionAnswers answers_of(std::size_t n, const std::string& spec) {
  CriterionAnswers answers(n);
  std::istringstream items(spec);
  std::string item;
  while (items >> item) {
    const std::size_t sign = item.find('>');
    if (sign == std::string::npos) throw std::invalid_argument("not a>b: " + item);
    // For "2>0", sign is 1, so the calls parse "2" and "0"; stoul itself throws when a side is
    // empty.
    answers.set_better(std::stoul(item.substr(0, sign)), std::stoul(item.substr(sign + 1)));
  }
  return answers;
}

CriterionAnswers random_answers(std::size_t n, double undecided, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  CriterionAnswers answers(n);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      // An undecided pair uses one draw and a decided one two, so reordering draws changes every
      // seeded set.
      if (draw(random) < undecided) continue;
      if (draw(random) < 0.5) {
        answers.set_better(a, b);
      } else {
        answers.set_better(b, a);
      }
    }
  }
  return answers;
}

int64_t brute_force_triads(const CriterionAnswers& answers) {
  const std::size_t n = answers.size();
  int64_t count = 0;
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      for (std::size_t c = b + 1; c < n; ++c) {
        // A triple can circle two ways; "0>1 1>2 2>0" is the forward one.
        const bool forward = answers.better(a, b) && answers.better(b, c) && answers.better(c, a);
        const bool backward = answers.better(a, c) && answers.better(c, b) && answers.better(b, a);
        if (forward || backward) ++count;
      }
    }
  }
  return count;
}

}  // namespace ordinex::testing
