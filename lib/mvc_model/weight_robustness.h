// How sure the ranking is under other weights. A weight setting gives every criterion a raw
// weight from 1 to 5; under a setting the normalised weights are recalculated and rounded
// to 2 decimals and every task's overall score is computed exactly as the task table
// computes it. From that:
//   - the share of settings under which the task with the highest score now is first (no
//     task scores higher; a shared top counts), or, when several tasks share the highest
//     score now, under which all of them are first together: every setting up to
//     kMaxCountedCriteria criteria, a fixed-seed uniform sample of kSampleSize settings
//     beyond; before any pair is decided (every score 0) only kNothingCompared is said;
//   - the smallest change of one criterion's raw weight under which some task scores higher
//     than one of those first tasks (smallest |b - a|, then criteria order, then smaller b);
//   - per task: the share of settings under which it is first, its best and worst place.
// Works on a snapshot of plain data (RobustnessInput), so it runs on any thread; a cancel
// flag stops a long count early.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ordinex {

class ModelParts;

// What the count needs from the document, tasks in the table's order.
struct RobustnessInput {
  std::vector<std::string> task_names;
  std::vector<std::string> crit_names;  // criteria order
  std::vector<int> rawranks;            // current raw weights, criteria order
  std::vector<std::vector<int>> wins;   // wins[c][t]: wins of task t under criterion c
};

class WeightRobustness {
 public:
  static constexpr int kMaxCountedCriteria = 8;
  static constexpr int kSampleSize = 20000;
  // The sample is drawn with std::mt19937 seeded with kSampleSeed; each raw weight is
  // 1 + x % 5 for the next draw x, draws equal to 2^32 - 1 rejected (exactly uniform).
  static constexpr uint32_t kSampleSeed = 24u;
  // The only line while no pair of any criterion is decided.
  static constexpr const char* kNothingCompared =
      "Compare the tasks to see how sure the ranking is";

  // The two texts under the task table; both empty when there is nothing to rank, the
  // second empty while nothing is compared.
  struct Lines {
    std::string robust;
    std::string flip;
    bool operator==(const Lines&) const = default;
  };

  // One task's standing over all counted settings. Place 1 is first; a task's place is
  // 1 + the number of tasks scoring strictly higher, so tasks sharing a score share a place.
  struct Standing {
    int64_t first = 0;  // settings under which it is first
    int best = 0;
    int worst = 0;
  };

  struct Standings {
    int64_t settings = 0;  // settings counted
    bool sampled = false;
    std::vector<Standing> tasks;  // in the input's task order
  };

  WeightRobustness() = delete;

  // The model's tasks in the given order (task identifiers; the task table's order).
  static RobustnessInput snapshot(const ModelParts& model, const std::vector<std::string>& order);

  // True when the lines have something to say: two tasks or more and a criterion.
  static bool rankable(const RobustnessInput& input);
  // Rough number of elementary steps of lines(), to decide whether it may run on the GUI
  // thread.
  static int64_t work(const RobustnessInput& input);

  // None when cancelled.
  static std::optional<Lines> lines(const RobustnessInput& input,
                                    const std::atomic<bool>* cancel = nullptr);
  static std::optional<Standings> standings(const RobustnessInput& input,
                                            const std::atomic<bool>* cancel = nullptr);

  // Every task's overall score under one setting (raw weights, criteria order).
  static std::vector<int> overall_scores(const RobustnessInput& input,
                                         const std::vector<int>& setting);

  // count out of total as a percentage with one decimal, halves rounded up ("37.5").
  static std::string percent_text(int64_t count, int64_t total);
  // Whether settings are sampled rather than all counted.
  static bool sampled(int num_crits) { return num_crits > kMaxCountedCriteria; }
};

}  // namespace ordinex
