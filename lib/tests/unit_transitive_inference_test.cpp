#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "mvc_model/circular_triads.h"
#include "mvc_model/transitive_inference.h"
#include "support/answers_fixture.h"

namespace ordinex::testing {
namespace {

// The implied answers as "a>b" items, in the order given.
std::string implied_text(const CriterionAnswers& answers) {
  std::string text;
  for (const ImpliedAnswer& implied : TransitiveInference::implied(answers)) {
    if (!text.empty()) text += ' ';
    text += std::to_string(implied.better) + ">" + std::to_string(implied.worse);
  }
  return text;
}

struct InferenceCase {
  const char* what;
  std::size_t tasks;
  const char* answers;
  const char* implied;
};

const InferenceCase kInferenceCases[] = {
    {"nothing answered", 4, "", ""},
    {"a chain of two", 3, "0>1 1>2", "0>2"},
    {"a chain the other way", 3, "2>1 1>0", "2>0"},
    // Ordered by the pair's lower task, then its higher one.
    {"a chain of four fills every gap", 4, "3>2 2>1 1>0", "2>0 3>0 3>1"},
    {"no chain, no inference", 4, "0>1 2>3", ""},
    {"two tasks beaten by one say nothing about each other", 3, "0>1 0>2", ""},
    {"a given answer is kept", 3, "0>1 1>2 2>0", ""},
    {"a cycle of four implies nothing across it", 4, "0>1 1>2 2>3 3>0", ""},
    {"nothing through a cycle to a task outside", 4, "0>1 1>2 2>0 0>3", ""},
    {"a cycle does not block a chain beside it", 5, "0>1 1>2 2>0 3>0 0>4", "3>4"},
    {"a chain into and out of a group of undecided tasks", 5, "0>1 1>2 2>3 3>4",
     "0>2 0>3 0>4 1>3 1>4 2>4"},
};

TEST(TransitiveInference, ImpliedAnswersOverCases) {
  for (const InferenceCase& c : kInferenceCases) {
    EXPECT_EQ(implied_text(answers_of(c.tasks, c.answers)), c.implied) << c.what;
  }
}

// Applies the implied answers to a copy of the given ones.
CriterionAnswers filled(const CriterionAnswers& given) {
  CriterionAnswers result = given;
  for (const ImpliedAnswer& implied : TransitiveInference::implied(given)) {
    result.set_better(implied.better, implied.worse);
  }
  return result;
}

// On random answer sets with cycles: every implied pair was undecided, the fill adds no
// circular triad (it never contradicts a given answer nor closes a cycle), a second pass
// finds nothing more, and every pair left undecided has no chain of answers that lie on
// no cycle.
TEST(TransitiveInference, ClosureNeverContradictsGivenAnswers) {
  std::size_t implied_total = 0;
  for (const uint32_t seed : {1U, 2U, 3U}) {
    for (const double undecided : {0.5, 0.95, 0.99}) {
      const CriterionAnswers given = random_answers(60, undecided, seed);
      for (const ImpliedAnswer& implied : TransitiveInference::implied(given)) {
        EXPECT_FALSE(given.decided(implied.better, implied.worse));
        ++implied_total;
      }
      const CriterionAnswers after = filled(given);
      for (std::size_t a = 0; a < 60; ++a) {
        for (std::size_t b = 0; b < 60; ++b) {
          if (given.better(a, b)) {
            EXPECT_TRUE(after.better(a, b));
          }
        }
      }
      EXPECT_EQ(CircularTriads::count(after), CircularTriads::count(given));
      EXPECT_TRUE(TransitiveInference::implied(after).empty()) << seed << " " << undecided;
    }
  }
  EXPECT_GT(implied_total, 0U);
}

// A plain reference: the answers on no cycle (found by boolean Floyd-Warshall), then
// every chain of them, again by Floyd-Warshall.
std::set<std::pair<std::size_t, std::size_t>> reference_implied(const CriterionAnswers& given) {
  const std::size_t n = given.size();
  std::vector<std::vector<bool>> reach(n, std::vector<bool>(n));
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b) reach[a][b] = given.better(a, b);
  auto close = [n](std::vector<std::vector<bool>>& r) {
    for (std::size_t k = 0; k < n; ++k)
      for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b)
          if (r[a][k] && r[k][b]) r[a][b] = true;
  };
  close(reach);
  std::vector<std::vector<bool>> order(n, std::vector<bool>(n));
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b) order[a][b] = given.better(a, b) && !reach[b][a];
  close(order);
  std::set<std::pair<std::size_t, std::size_t>> implied;
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = 0; b < n; ++b) {
      if (order[a][b] && !given.decided(a, b)) implied.insert({a, b});
    }
  }
  return implied;
}

TEST(TransitiveInference, MatchesAPlainReferenceOnRandomAnswers) {
  for (const double undecided : {0.3, 0.9, 0.97}) {
    const CriterionAnswers given = random_answers(120, undecided, 5);
    std::set<std::pair<std::size_t, std::size_t>> found;
    for (const ImpliedAnswer& implied : TransitiveInference::implied(given)) {
      found.insert({implied.better, implied.worse});
    }
    EXPECT_EQ(found, reference_implied(given)) << undecided;
  }
  // An acyclic random order with most pairs unanswered implies a good share of them.
  CriterionAnswers ranked(100);
  for (std::size_t a = 0; a + 1 < 100; ++a) ranked.set_better(a, a + 1);
  EXPECT_EQ(TransitiveInference::implied(ranked).size(), 100U * 99 / 2 - 99);
}

}  // namespace
}  // namespace ordinex::testing
