// Small builders for one criterion's answers in tests: answers written as "0>1 1>2",
// random answer sets, and brute-force reference counts to check the fast algorithms.
#pragma once

#include <cstdint>
#include <string>

#include "mvc_model/criterion_answers.h"

namespace ordinex::testing {

// n tasks with the answers of spec: blank-separated "a>b" items (task numbers).
CriterionAnswers answers_of(std::size_t n, const std::string& spec);

// n tasks; each pair undecided with probability `undecided`, otherwise a coin decides.
CriterionAnswers random_answers(std::size_t n, double undecided, uint32_t seed);

// Circular triads counted by looking at every triple of tasks.
int64_t brute_force_triads(const CriterionAnswers& answers);

}  // namespace ordinex::testing
