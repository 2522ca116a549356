// Chooses which pair of one criterion the person is asked next, so that few answers
// decide every pair.
//
// Scheme: binary insertion. The tasks are placed one by one into a chain ordered best
// first; each is placed by a binary search over the chain, asking only the pairs that are
// still undecided (answers already given, in the document or in this sitting, are used
// as they are). The implied pairs are filled after each answer by the caller, so after
// the search the placed task is decided against the whole chain. Because one slip in the
// search would misplace the task silently, the guide then asks the two pairs just beyond
// its final neighbours (the second task above and the second below, whose pairs only
// implication decided); when either answer disagrees, the task's search is redone once,
// on the side that answer points to, with the pairs that the refuted placement implied
// forgotten (record_answer returns them). A person who answers consistently thus needs
// at most ceil(log2(L + 1)) + 2 answers to place a task into a chain of L tasks, and at
// most B(n) + 2(n - 1) answers for n tasks, B(n) = sum of ceil(log2 k), k = 1..n.
//
// Pairs the person set aside ("Not sure") are skipped: the search tries the next task
// nearest to the middle instead, and a task that cannot be placed is tried again after
// the others. Once nothing else is left, each set-aside pair is asked once more; set aside
// twice, it stays undecided. Any pair left undecided after the insertion (answers on a
// cycle imply nothing) is asked directly, nearest in the chain first.
//
// The guide keeps only what this sitting added (pairs answered, pairs set aside, tasks
// whose search is redone) and derives everything else from the answers each time, so it
// stays right after undo, redo, a fill or a click in the list. Knows no screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "bit_matrix.h"
#include "criterion_answers.h"

namespace ordinex {

// The pair to ask: the task being placed (or, in the final sweep, the first of the pair)
// against another. A check asks a pair that only implication decided, expecting `task`
// better than `other` exactly when `expect_task_better`.
struct GuideQuestion {
  std::size_t task = 0;
  std::size_t other = 0;
  bool check = false;
  bool expect_task_better = false;
};

struct GuideStatus {
  // None when no pair is left to ask.
  std::optional<GuideQuestion> question;
  // With a question: at most this many answers are still needed by a person who answers
  // consistently from here on.
  int64_t bound = 0;
  // Undecided pairs (set aside twice when no question is left).
  int64_t undecided = 0;
};

class ComparisonGuide {
 public:
  // Starts a sitting over the answers: the pairs decided now count as answered, and
  // nothing is set aside.
  void begin(const CriterionAnswers& answers);
  std::size_t size() const { return _order.size(); }

  // What to ask next given the answers as they are now.
  GuideStatus status(const CriterionAnswers& answers) const;

  // The person answered `better` over `worse`; `before` are the answers before it. When
  // this answer refutes a placement (a check that disagrees), answers the pairs whose
  // results the refuted placement implied: the caller sets them undecided in the same
  // step, before filling the implied pairs again.
  std::vector<std::pair<std::size_t, std::size_t>> record_answer(const CriterionAnswers& before,
                                                                 std::size_t better,
                                                                 std::size_t worse);
  // "Not sure" for the pair: it is asked once more after the rest, then left undecided.
  void record_not_sure(std::size_t a, std::size_t b);
  int set_aside_count(std::size_t a, std::size_t b) const;

  // The shortest chain of answers from `from` down to `to`, leaving out their own pair:
  // from > ... > to, both ends included. Empty when there is none. An answer to > from
  // goes against such a chain.
  static std::vector<std::size_t> chain_between(const CriterionAnswers& answers, std::size_t from,
                                                std::size_t to);
  // ceil(log2(k)) for k >= 1.
  static int64_t ceil_log2(int64_t k);
  // The most answers a consistent person needs to place one task into a chain of L.
  static int64_t insertion_bound(int64_t chain_length);

 private:
  struct Redo {
    std::size_t pivot = 0;
    bool task_better = false;
  };
  struct Replay;
  enum class Step { placed, asked, stuck };

  Replay replay(const CriterionAnswers& answers, int phase) const;
  Step place(const CriterionAnswers& answers, int phase, std::size_t task, Replay& state) const;
  bool askable(const CriterionAnswers& answers, int phase, std::size_t a, std::size_t b) const;
  bool fully_answered(const CriterionAnswers& answers, std::size_t task) const;
  int64_t future_bound(const CriterionAnswers& answers, std::size_t task, int64_t length) const;
  std::optional<GuideQuestion> sweep(const CriterionAnswers& answers, int phase,
                                     const std::vector<std::size_t>& line) const;
  struct OpenPairs {
    int64_t all = 0;
    int64_t settled = 0;
  };
  OpenPairs open_pairs(const CriterionAnswers& answers, const std::vector<bool>& pending) const;
  static uint64_t key(std::size_t a, std::size_t b);

  std::vector<std::size_t> _order;  // insertion order, fixed for the sitting
  BitMatrix _answered;              // symmetric: pairs the person answered
  std::map<uint64_t, int> _set_aside;
  std::map<std::size_t, Redo> _redo;
};

}  // namespace ordinex
