// Benchmark of the comparison guide with a simulated person, seeded, beside the goals the
// guide is held to (each goal row's reference is its goal; a ratio of at most 1.00 meets
// it):
//  - a consistent person (a hidden random order), 200 orders: questions until nothing is
//    asked, mean and worst, n = 30 (goals 122 / 130) and the mean at n = 100 (goal 590);
//  - a person who reverses each answer with probability 5 % (re-asks and checks too),
//    n = 30, 200 runs: mean Kendall distance of the final order (by wins) to the true
//    order (goal 4.0), the share of slips still stored at the end (goal 20 %), questions
//    (goal 190), re-asks of answers that were right per slip made (goal 1.0), and the share
//    of runs that end with a circular triad (goal 5 %);
//  - a new task into a criterion whose pairs are all decided consistently, against
//    ceil(log2(n + 1)) + 1 (a consistent person in a sitting without slips);
//  - time from an answer to the next question at 300 tasks through the model (answer,
//    fill, next question), against the screen's earlier path (answer, fill).
// The simulation applies each answer as CriterionSitting does: the answer, the inferred
// pairs that no longer follow forgotten, then every implied pair filled.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench_row.h"
#include "controller.h"
#include "model.h"
#include "mvc_model/circular_triads.h"
#include "mvc_model/comparison_editor.h"
#include "mvc_model/comparison_guide.h"
#include "mvc_model/criterion_answers.h"
#include "mvc_model/criterion_sitting.h"
#include "mvc_model/model_support.h"
#include "mvc_model/transitive_inference.h"
#include "svc.h"

namespace {

using ordinex::ComparisonGuide;
using ordinex::CriterionAnswers;
using ordinex::svc;

// The most questions a consistent person needs: one insertion into each chain length.
int64_t bound_for(int64_t n) {
  int64_t sum = 0;
  for (int64_t length = 0; length < n; ++length) sum += ComparisonGuide::insertion_bound(length);
  return sum;
}

// A goal row: ours against the goal; "met" when ours is at most the goal.
bool goal_row(const std::string& path, const std::string& size, double ours, double goal,
              const char* unit) {
  ordinex_bench::bench_row("goal: " + path, size, ours, goal, unit);
  const bool met = ours <= goal;
  std::printf("goal %s, %s: %.3f against %.3f: %s\n", path.c_str(), size.c_str(), ours, goal,
              met ? "met" : "MISSED");
  return met;
}

// rank[task]: 0 is the best.
std::vector<int> random_rank(std::size_t n, std::mt19937& random) {
  std::vector<int> rank(n);
  std::iota(rank.begin(), rank.end(), 0);
  std::shuffle(rank.begin(), rank.end(), random);
  return rank;
}

struct Person {
  const std::vector<int>& rank;
  double noise;
  std::mt19937& random;
  // True when a is answered better than b.
  bool prefers(std::size_t a, std::size_t b) {
    const bool truth = rank[a] < rank[b];
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < noise ? !truth : truth;
  }
};

void fill(CriterionAnswers& answers) {
  for (const auto& implied : ordinex::TransitiveInference::implied(answers))
    answers.set_better(implied.better, implied.worse);
}

// What one run of the guide did.
struct RunStats {
  int64_t asked = 0;
  int64_t slips = 0;
  int64_t right_reasked = 0;
  int64_t slips_stored = 0;
};

// Runs the guide until it asks nothing more.
RunStats run_guide(CriterionAnswers& answers, Person& person) {
  ComparisonGuide guide;
  guide.begin(answers);
  RunStats stats;
  // Each slip made: the pair and the task wrongly answered better.
  std::vector<std::pair<std::size_t, std::size_t>> slips;
  for (auto status = guide.status(answers); status.question; status = guide.status(answers)) {
    const std::size_t a = status.question->task, b = status.question->other;
    if (status.question->reask && person.rank[a] < person.rank[b]) ++stats.right_reasked;
    const bool a_better = person.prefers(a, b);
    const std::size_t better = a_better ? a : b, worse = a_better ? b : a;
    if (person.rank[better] > person.rank[worse]) slips.emplace_back(better, worse);
    const auto forget = guide.record_answer(answers, better, worse);
    answers.set_better(better, worse);
    for (const auto& [x, y] : forget) answers.set_undecided(x, y);
    fill(answers);
    ++stats.asked;
    if (stats.asked > 100000) break;
  }
  stats.slips = static_cast<int64_t>(slips.size());
  for (const auto& [better, worse] : slips)
    if (answers.better(better, worse)) ++stats.slips_stored;
  return stats;
}

// Tasks ordered by wins, most first (ties by task number), as the result table ranks them.
std::vector<std::size_t> by_wins(const CriterionAnswers& answers) {
  const std::size_t n = answers.size();
  std::vector<int> wins(n, 0);
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b)
      if (answers.better(a, b)) ++wins[a];
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return wins[x] > wins[y]; });
  return order;
}

int64_t kendall_distance(const std::vector<std::size_t>& order, const std::vector<int>& rank) {
  int64_t distance = 0;
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (rank[order[i]] > rank[order[j]]) ++distance;
  return distance;
}

void all_pairs(CriterionAnswers& answers, Person& person) {
  for (std::size_t a = 0; a < answers.size(); ++a) {
    for (std::size_t b = a + 1; b < answers.size(); ++b) {
      if (person.prefers(a, b)) {
        answers.set_better(a, b);
      } else {
        answers.set_better(b, a);
      }
    }
  }
}

bool all_decided(const CriterionAnswers& answers) {
  for (std::size_t a = 0; a < answers.size(); ++a)
    for (std::size_t b = a + 1; b < answers.size(); ++b)
      if (!answers.decided(a, b)) return false;
  return true;
}

struct Consistent {
  double mean = 0;
  int64_t worst = 0;
  bool failed = false;
};

Consistent consistent_person(std::size_t n, int orders) {
  std::mt19937 random(static_cast<uint32_t>(n) * 101U);
  Consistent result;
  int64_t total = 0;
  const auto size = static_cast<int64_t>(n);
  const int64_t bound = bound_for(size);
  for (int run = 0; run < orders; ++run) {
    const std::vector<int> rank = random_rank(n, random);
    Person person{rank, 0.0, random};
    CriterionAnswers answers(n);
    const int64_t asked = run_guide(answers, person).asked;
    if (!all_decided(answers) || kendall_distance(by_wins(answers), rank) != 0) {
      std::printf("FAILED: consistent person, n = %zu: pairs left or order wrong\n", n);
      result.failed = true;
      return result;
    }
    total += asked;
    result.worst = std::max(result.worst, asked);
  }
  result.mean = static_cast<double>(total) / orders;
  const int64_t pairs = size * (size - 1) / 2;
  std::printf(
      "consistent person, n = %zu, %d orders: mean %.1f, worst %lld questions; bound %lld; "
      "all pairs %lld%s\n",
      n, orders, result.mean, static_cast<long long>(result.worst), static_cast<long long>(bound),
      static_cast<long long>(pairs), result.worst <= bound ? "" : "  ABOVE THE BOUND");
  const std::string label = std::to_string(n) + " tasks";
  ordinex_bench::bench_row("guide: questions of a consistent person, mean (vs all pairs)", label,
                           result.mean, static_cast<double>(pairs), "questions");
  ordinex_bench::bench_row("guide: questions of a consistent person, worst (vs bound)", label,
                           static_cast<double>(result.worst), static_cast<double>(bound),
                           "questions");
  result.failed = result.worst > bound;
  return result;
}

struct Noisy {
  double distance = 0, stored_share = 0, asked = 0, right_reasks_per_slip = 0, triad_share = 0;
};

Noisy noisy_person(std::size_t n, int runs, double noise) {
  int64_t ours_distance = 0, reference_distance = 0, asked = 0, slips = 0, stored = 0;
  int64_t right_reasked = 0, with_triad = 0;
  for (int run = 0; run < runs; ++run) {
    std::mt19937 random(static_cast<uint32_t>(run) + 1000U);
    const std::vector<int> rank = random_rank(n, random);
    Person person{rank, noise, random};
    CriterionAnswers ours(n);
    const RunStats stats = run_guide(ours, person);
    asked += stats.asked;
    slips += stats.slips;
    stored += stats.slips_stored;
    right_reasked += stats.right_reasked;
    with_triad += ordinex::CircularTriads::count(ours) > 0 ? 1 : 0;
    ours_distance += kendall_distance(by_wins(ours), rank);
    CriterionAnswers reference(n);
    all_pairs(reference, person);
    reference_distance += kendall_distance(by_wins(reference), rank);
  }
  Noisy result;
  result.distance = static_cast<double>(ours_distance) / runs;
  result.asked = static_cast<double>(asked) / runs;
  result.stored_share = slips > 0 ? static_cast<double>(stored) / static_cast<double>(slips) : 0;
  result.right_reasks_per_slip =
      slips > 0 ? static_cast<double>(right_reasked) / static_cast<double>(slips) : 0;
  result.triad_share = static_cast<double>(with_triad) / runs;
  const double reference_mean = static_cast<double>(reference_distance) / runs;
  const auto pairs = static_cast<double>(n * (n - 1) / 2);
  std::printf(
      "noisy person (%.0f %% reversed), n = %zu, %d runs: Kendall distance %.2f (all pairs once "
      "%.2f); questions %.1f (all pairs %.0f); slips made %lld, still stored %lld; re-asks of "
      "right answers %lld; runs ending with a circular triad %lld\n",
      noise * 100, n, runs, result.distance, reference_mean, result.asked, pairs,
      static_cast<long long>(slips), static_cast<long long>(stored),
      static_cast<long long>(right_reasked), static_cast<long long>(with_triad));
  ordinex_bench::bench_row("guide: noisy person, mean Kendall distance (vs all pairs once)",
                           std::to_string(n) + " tasks", result.distance, reference_mean, "pairs");
  return result;
}

int new_task(std::size_t n, int runs) {
  std::mt19937 random(static_cast<uint32_t>(n) * 7U);
  int64_t total = 0, worst = 0;
  const int64_t bound = ComparisonGuide::insertion_bound(static_cast<int64_t>(n));
  for (int run = 0; run < runs; ++run) {
    const std::vector<int> rank = random_rank(n + 1, random);
    CriterionAnswers answers(n + 1);
    for (std::size_t a = 0; a < n; ++a)
      for (std::size_t b = a + 1; b < n; ++b)
        answers.set_better(rank[a] < rank[b] ? a : b, rank[a] < rank[b] ? b : a);
    Person person{rank, 0.0, random};
    const int64_t asked = run_guide(answers, person).asked;
    if (!all_decided(answers) || kendall_distance(by_wins(answers), rank) != 0) {
      std::printf("FAILED: new task, n = %zu\n", n);
      return 1;
    }
    total += asked;
    worst = std::max(worst, asked);
  }
  const double mean = static_cast<double>(total) / runs;
  std::printf("new task into %zu decided tasks, %d runs: mean %.2f, worst %lld; bound %lld\n", n,
              runs, mean, static_cast<long long>(worst), static_cast<long long>(bound));
  ordinex_bench::bench_row("guide: new task into a decided criterion, worst (vs bound)",
                           std::to_string(n) + " tasks", static_cast<double>(worst),
                           static_cast<double>(bound), "answers");
  ordinex_bench::bench_row("guide: new task into a decided criterion, mean (vs all its pairs)",
                           std::to_string(n) + " tasks", mean, static_cast<double>(n), "answers");
  return worst <= bound ? 0 : 1;
}

// A model with one criterion and n tasks, every pair undecided.
void load_model(std::size_t n) {
  ordinex::Model& model = *svc::model;
  model.clear();
  model.load_new("bench.json");
  for (std::size_t t = 0; t < n; ++t) model.tasks.add("task " + std::to_string(t));
  model.crits.add("criterion");
}

double elapsed_ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// From an answer to the next question: half of the criterion answered through the guide,
// then each timed answer on the question asked.
int answer_to_question(std::size_t n, int timed) {
  load_model(n);
  std::mt19937 random(5);
  std::vector<int> rank = random_rank(n, random);
  const std::vector<std::string> ids = svc::model->tasks.ids();
  auto left_better = [&](const std::string& left, const std::string& right) {
    const auto l = std::find(ids.begin(), ids.end(), left) - ids.begin();
    const auto r = std::find(ids.begin(), ids.end(), right) - ids.begin();
    return rank[static_cast<std::size_t>(l)] < rank[static_cast<std::size_t>(r)] ? 1 : 0;
  };
  ordinex::ComparisonEditor editor(*svc::model);
  ordinex::CriterionSitting guided(*svc::model, editor);
  guided.begin("c1");
  const int warm = static_cast<int>(n) * 4;
  std::vector<double> ours;
  for (int k = 0; k < warm + timed; ++k) {
    const auto status = guided.status();
    if (!status.question) break;
    const auto start = std::chrono::steady_clock::now();
    guided.answer(status.question->leftid, status.question->rightid,
                  left_better(status.question->leftid, status.question->rightid));
    guided.status();
    if (k >= warm) ours.push_back(elapsed_ms(start));
  }
  // The earlier path: store the answer, fill the implied pairs (one step each).
  std::vector<double> reference;
  const auto& comps = svc::model->comps.comps_for_crit("c1");
  std::vector<std::string> undecided;
  for (const auto& [compid, result] : comps.items())
    if (result.is_null()) undecided.push_back(compid);
  for (int k = 0; k < timed && k < static_cast<int>(undecided.size()); ++k) {
    const auto [leftid, rightid] = ordinex::ModelComparisons::taskids_for(undecided[k]);
    if (svc::model->comps.result_of("c1", undecided[k])) continue;
    const auto start = std::chrono::steady_clock::now();
    editor.answer("c1", leftid, rightid, left_better(leftid, rightid));
    editor.fill_implied("c1");
    reference.push_back(elapsed_ms(start));
  }
  if (ours.empty() || reference.empty()) return 1;
  std::sort(ours.begin(), ours.end());
  std::sort(reference.begin(), reference.end());
  std::printf(
      "answer to next question, %zu tasks: median %.2f ms, worst %.2f ms (answer + fill: median "
      "%.2f ms)\n",
      n, ours[ours.size() / 2], ours.back(), reference[reference.size() / 2]);
  const std::string label = std::to_string(n) + " tasks";
  ordinex_bench::bench_row("guide: answer to next question, median (vs answer + fill)", label,
                           ours[ours.size() / 2], reference[reference.size() / 2], "ms");
  ordinex_bench::bench_row("guide: answer to next question, worst (vs one frame)", label,
                           ours.back(), 16.0, "ms");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  svc::ctlr = std::make_unique<ordinex::Controller>();
  svc::model = std::make_unique<ordinex::Model>();
  // "timing": only the time from an answer to the next question; "goals": only the goals.
  if (argc > 1 && std::string(argv[1]) == "timing") return answer_to_question(300, 40);
  const bool full = ordinex_bench::full_run();
  int failed = 0;
  const Consistent small = consistent_person(10, 200);
  const Consistent thirty = consistent_person(30, 200);
  const Consistent hundred = consistent_person(100, 200);
  const bool goals_only = argc > 1 && std::string(argv[1]) == "goals";
  const Consistent large = goals_only ? Consistent{} : consistent_person(300, full ? 200 : 3);
  failed |= small.failed || thirty.failed || hundred.failed || large.failed ? 1 : 0;
  const Noisy noisy = noisy_person(30, 200, 0.05);
  int missed = 0;
  auto goal = [&](const std::string& path, const std::string& size, double ours, double target,
                  const char* unit) { missed += goal_row(path, size, ours, target, unit) ? 0 : 1; };
  goal("consistent person, mean questions", "30 tasks", thirty.mean, 122, "questions");
  goal("consistent person, worst questions", "30 tasks", static_cast<double>(thirty.worst), 130,
       "questions");
  goal("consistent person, mean questions", "100 tasks", hundred.mean, 590, "questions");
  goal("5 % slips, mean Kendall distance to the truth", "30 tasks", noisy.distance, 4.0, "pairs");
  goal("5 % slips, slips still stored / slips made", "30 tasks", 100 * noisy.stored_share, 20, "%");
  goal("5 % slips, mean questions", "30 tasks", noisy.asked, 190, "questions");
  goal("5 % slips, re-asks of right answers per slip made", "30 tasks", noisy.right_reasks_per_slip,
       1.0, "re-asks");
  goal("5 % slips, runs ending with a circular triad", "30 tasks", 100 * noisy.triad_share, 5, "%");
  std::printf("goals missed: %d of 8\n", missed);
  if (goals_only) return failed;
  for (std::size_t n : {10U, 30U, 100U, 300U}) failed |= new_task(n, n >= 300 && !full ? 5 : 50);
  failed |= answer_to_question(300, 40);
  return failed;
}
