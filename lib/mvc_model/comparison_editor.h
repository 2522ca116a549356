// What the compare screen does to one criterion's comparisons, in model terms: answer a
// pair, fill the implied pairs, undo and redo, and read the progress, the circular
// triads with Kendall's zeta, and a pair of one triad. Every change goes through the
// model's comparisons, so it reports itself through the controller like any other (the
// needs-save mark, the "*" before the file name); one answer or one whole fill is one
// undo step, and each undo or redo is again one change. Knows no screen.
//
// The history is kept per criterion and forgotten whenever the comparisons change shape
// (another document, tasks or criteria added or removed), since its pairs may then no
// longer exist or may name other tasks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "comparison_history.h"
#include "criterion_answers.h"

namespace ordinex {

class ModelParts;

// "{decided} of {total} pairs decided".
struct CompareProgress {
  int decided = 0;
  int total = 0;
};

// "{triads} circular triads" and zeta = 1 - triads / max_triads over `tasks` tasks.
struct CompareConsistency {
  std::size_t tasks = 0;
  int64_t triads = 0;
  int64_t max_triads = 0;
  double zeta = 1.0;
};

// One pair of a circular triad to reconsider: its comparison identifier, the triad's
// three task identifiers (first better than second, second than third, third than
// first), and where to start the search for the next triad.
struct TriadPair {
  std::string compid;
  std::array<std::string, 3> taskids;
  std::size_t next = 0;
};

// What one answer with its fill did: whether the pair changed, how many implied pairs
// were filled, and, when the answer goes against the other answers, the chain of tasks
// (identifiers, better first) that it contradicts.
struct AnswerReport {
  bool changed = false;
  int filled = 0;
  std::vector<std::string> conflict;
};

class ComparisonEditor {
 public:
  explicit ComparisonEditor(ModelParts& model);
  ComparisonEditor(const ComparisonEditor&) = delete;
  ComparisonEditor& operator=(const ComparisonEditor&) = delete;

  // Sets the pair's result, seen from leftid as compare() takes it (1 left better, 0 right
  // better, none undecided), as one undo step. Answers false, and changes and reports
  // nothing, when the pair already holds that result.
  bool answer(const std::string& critid, const std::string& leftid, const std::string& rightid,
              std::optional<int> result);
  // Sets the pair's result as answer() does, first sets the pairs of `forget` undecided,
  // then, unless the answer makes the pair undecided, fills every undecided pair that the
  // answers now imply: all in one undo step.
  // Nothing is recorded when nothing changed.
  AnswerReport answer_and_fill(const std::string& critid, const std::string& leftid,
                               const std::string& rightid, std::optional<int> result,
                               const std::vector<std::string>& forget = {});
  // The same, given the criterion's answers as they are now (saves reading them again).
  AnswerReport answer_and_fill(const std::string& critid, CriterionAnswers given,
                               const std::string& leftid, const std::string& rightid,
                               std::optional<int> result, const std::vector<std::string>& forget);
  // Answers every undecided pair whose result follows by transitivity (see
  // TransitiveInference), as one undo step; answers how many pairs it filled (0: nothing
  // changed or reported).
  int fill_implied(const std::string& critid);

  // Undo the criterion's last step, or redo its last undone step. False when there is
  // none (nothing changes then).
  bool undo(const std::string& critid);
  bool redo(const std::string& critid);
  // As undo() and redo(), answering the comparison identifier that the step changed first
  // (the answered pair of an answer step); none when there was no step.
  std::optional<std::string> undo_step(const std::string& critid);
  std::optional<std::string> redo_step(const std::string& critid);
  bool can_undo(const std::string& critid) const;
  bool can_redo(const std::string& critid) const;

  CompareProgress progress(const std::string& critid) const;
  CompareConsistency consistency(const std::string& critid) const;
  // A pair of a circular triad whose first task is task number `from` or the first after
  // it that lies on one (tasks in the model's order, wrapping around); pass the previous
  // answer's `next` to move on to the next triad. None when there is no circular triad.
  std::optional<TriadPair> triad_pair(const std::string& critid, std::size_t from = 0) const;

  // The criterion's answers over the model's tasks, in the model's task order.
  CriterionAnswers answers(const std::string& critid) const;

  // A pair's result as the comparison map stores it (1 left better, 0 right, none).
  using StoredResult = std::pair<std::string, std::optional<int>>;
  // The results this editor stored last on the criterion, when that was the only change of
  // any result since the comparisons' results_version was `version`; none otherwise (a
  // reader that kept the results of `version` must then read them all again).
  std::optional<std::vector<StoredResult>> stored_since(const std::string& critid,
                                                        uint64_t version) const;

 private:
  // Forgets the history when the comparisons changed shape since it was written.
  void _check_shape() const;
  bool _replay(const std::string& critid, const std::optional<ComparisonStep>& step, bool forward);
  // Stores results on the criterion (one change), keeping the answers read before it.
  void _store(const std::string& critid, std::vector<StoredResult> results);

  ModelParts& _model;
  mutable ComparisonHistory _history;
  // The last criterion's answers read from the model, while its results stay unchanged:
  // at 300 tasks reading them takes longer than everything one answer computes.
  // A result this editor stores is applied to it, so it need not be read again.
  struct AnswersCache {
    std::string critid;
    uint64_t results_version = 0;
    std::optional<CriterionAnswers> answers;
    CriterionAnswers::TaskNumbers task_numbers;
    std::optional<int64_t> triads;  // the circular triads of answers, once counted
  };
  mutable AnswersCache _answers_cache;
  // The last results stored: on which criterion, and the results_version before and after.
  struct LastStore {
    std::string critid;
    uint64_t before = 0;
    uint64_t after = 0;
    std::vector<StoredResult> results;
  };
  LastStore _last_store;
  mutable uint64_t _shape_version = 0;
};

}  // namespace ordinex
