// Chooses which pair of one criterion the person is asked next, so that few answers
// decide every pair and a slip is caught where it is.
//
// Scheme: binary insertion. The tasks are placed one by one into a chain ordered best
// first; each is placed by a binary search over the chain, asking only the pairs that are
// still undecided (answers already given, in the document or in this sitting, are used
// as they are). The implied pairs are filled after each answer by the caller, so after
// the search the placed task is decided against the whole chain.
//
// Checks (only in the first pass over the tasks): a slip at a step of the search sends
// the task to the wrong side of that step's task, and every later (right) answer then
// pulls it back towards that task, so it lands right beside it. Of the two tasks that
// bound the final place, the one fixed earlier in the search is therefore the one a slip
// would have put there; the guide asks one check, the task just beyond that bound (a pair
// only inference decided), when at least two later answers rested on that bound. A slip
// at the search's last step moves the task by one place only and is left to later
// answers. Once a slip has come up in the sitting (an answer was asked again), every
// placement is checked, and a second check goes beyond the other bound, which finds a
// task of the chain out of its place. A person who answers consistently needs at most
// ceil(log2(L + 1)) + 1 answers to place a task into a chain of L tasks (no check below 3
// tasks).
//
// Re-asks: when the person's answers (not the inferred pairs) contain a cycle, the fewest
// answers whose reversal removes every cycle are found (FeedbackArcs), and one of them is
// asked again before any other question: among the candidates the most recent answer but
// the newest, which usually only revealed the slip; the newest last. An answer is re-asked
// at most once per sitting, and the answer to a re-ask is a new answer: when it repeats the
// blamed one while a cycle of answers all re-asked and confirmed remains through it, the
// pair is asked one last time (the majority of three decides), never more. A confirmed
// answer is blamed only when nothing else can be.
// After every answer the inferred pairs that no longer follow from the person's answers
// are forgotten (record_answer returns them), so a corrected slip takes its consequences
// with it and the search asks again where they were.
//
// Pairs the person set aside ("Not sure") are skipped: the search tries the next task
// nearest to the middle instead, and a task that cannot be placed is tried again after
// the others. Once nothing else is left, each set-aside pair is asked once more; set aside
// twice, it stays undecided. Any pair left undecided after the insertion (answers on a
// cycle imply nothing) is asked directly, nearest in the chain first.
//
// The count: the bound given with a question is the smaller of the insertion's own count
// and a plain one (undecided pairs still askable, one check per task still to place, the
// answers on cycles not yet re-asked), and after an answer to the question asked that
// agrees with the earlier answers it is at most the bound shown before minus one, so it
// never rises then. Knows no screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "bit_matrix.h"
#include "criterion_answers.h"

namespace ordinex {

// The pair to ask: the task being placed (or, in the final sweep, the first of the pair)
// against another. A check asks a pair that only implication decided, expecting `task`
// better than `other` exactly when `expect_task_better`. A re-ask asks again an answer
// the person gave: `task` was answered better than `other`.
struct GuideQuestion {
  std::size_t task = 0;
  std::size_t other = 0;
  bool check = false;
  bool expect_task_better = false;
  bool reask = false;
  // The one question after a task's search (a check, or a plain question when the pair
  // beyond the bound is still undecided).
  bool after_placement = false;
};

struct GuideStatus {
  // None when no pair is left to ask.
  std::optional<GuideQuestion> question;
  // With a question: at most this many answers are still needed by a person who answers
  // consistently from here on, re-asks and checks included.
  int64_t bound = 0;
  // Undecided pairs (set aside twice when no question is left).
  int64_t undecided = 0;
};

class ComparisonGuide {
 public:
  // What the guide remembers of the person's answers, kept with each undo step.
  struct Memory {
    BitMatrix said;  // bit (a, b): the person answered a better than b
    std::map<uint64_t, uint64_t> said_when;
    uint64_t answers_given = 0;
  };

  // Starts a sitting over the answers: the pairs decided now count as the person's
  // answers, and nothing is set aside or re-asked.
  void begin(const CriterionAnswers& answers);
  std::size_t size() const { return _order.size(); }

  // What to ask next given the answers as they are now.
  GuideStatus status(const CriterionAnswers& answers) const;

  // The person answered `better` over `worse`; `before` are the answers before it.
  // Answers the pairs that only inference decided and that no longer follow from the
  // person's answers: the caller sets them undecided in the same step, before filling the
  // implied pairs again.
  std::vector<std::pair<std::size_t, std::size_t>> record_answer(const CriterionAnswers& before,
                                                                 std::size_t better,
                                                                 std::size_t worse);
  // "Not sure" for the pair: it is asked once more after the rest, then left undecided.
  void record_not_sure(std::size_t a, std::size_t b);
  int set_aside_count(std::size_t a, std::size_t b) const;
  // After an undo or redo: the person's answers as they were then; the count starts anew.
  const Memory& memory() const { return _memory; }
  void restore(Memory memory);

  // True when the person answered the pair (as it is stored now).
  bool said(const CriterionAnswers& answers, std::size_t a, std::size_t b) const;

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
  struct Replay;
  enum class Step { placed, asked, stuck };
  struct Reask {
    std::optional<GuideQuestion> question;
    int64_t due = 0;  // answers on cycles not yet re-asked
  };

  Replay replay(const CriterionAnswers& answers, int phase) const;
  Step place(const CriterionAnswers& answers, int phase, std::size_t task, bool may_check,
             Replay& state) const;
  bool askable(const CriterionAnswers& answers, int phase, std::size_t a, std::size_t b) const;
  bool fully_answered(const CriterionAnswers& answers, std::size_t task) const;
  int64_t future_bound(const CriterionAnswers& answers, std::size_t task, int64_t length) const;
  int checks_allowed() const;
  int checks_done(std::size_t task) const;
  // As insertion_bound, with the checks allowed now.
  int64_t placement_bound(int64_t chain_length) const;
  int64_t later_checks(const CriterionAnswers& answers, const std::vector<std::size_t>& chain,
                       const std::vector<std::size_t>& stuck) const;
  std::optional<GuideQuestion> sweep(const CriterionAnswers& answers, int phase,
                                     const std::vector<std::size_t>& line) const;
  struct OpenPairs {
    int64_t all = 0;
    int64_t settled = 0;
  };
  OpenPairs open_pairs(const CriterionAnswers& answers, const std::vector<bool>& pending) const;
  BitMatrix person_answers(const CriterionAnswers& answers) const;
  Reask reask(const CriterionAnswers& answers) const;
  int times_reasked(std::size_t a, std::size_t b) const;
  // Tasks of one group of confirmed answers that lead back to each other (see
  // may_ask_last_time); -1 outside every such group.
  std::vector<int> confirmed_groups(const BitMatrix& person) const;
  bool may_ask_last_time(const std::vector<int>& confirmed_group, std::size_t better,
                         std::size_t worse) const;
  GuideStatus fresh_status(const CriterionAnswers& answers) const;
  std::vector<std::pair<std::size_t, std::size_t>> stale_inferences(
      const CriterionAnswers& after) const;
  static uint64_t key(std::size_t a, std::size_t b);
  // A pair's place in the per-pair tables of the sitting.
  std::size_t pair_index(std::size_t a, std::size_t b) const;
  // Every change of what the guide remembers counts one revision, so that a status can be
  // kept while neither the revision nor the answers change.
  void changed() { ++_revision; }

  std::vector<std::size_t> _order;  // insertion order, fixed for the sitting
  Memory _memory;
  std::map<uint64_t, int> _set_aside;
  // Times each pair was asked again in this sitting, and the pairs whose re-ask repeated
  // the answer (confirmed), with the number of that re-ask: a confirmed answer still on a
  // cycle of confirmed answers may be asked one last time, so that the majority of three
  // answers decides; the one blamed first comes first.
  std::vector<uint8_t> _reasked;  // by pair_index; asked again at most twice
  bool _any_reasked = false;
  std::map<uint64_t, uint64_t> _confirmed;
  uint64_t _reasks_answered = 0;
  // Checks asked per task: one per sitting, two once a slip has come up.
  std::map<std::size_t, int> _checked;
  // After an agreeing answer to the question asked: the bound shown before, minus one.
  std::optional<int64_t> _cap;
  // The last status computed, for the answers it was computed on: the question asked is
  // also needed when the answer to it comes in, before anything changed.
  struct LastStatus {
    uint64_t revision = 0;
    BitMatrix wins;
    GuideStatus status;
  };
  uint64_t _revision = 0;
  mutable std::optional<LastStatus> _last_status;
};

}  // namespace ordinex
