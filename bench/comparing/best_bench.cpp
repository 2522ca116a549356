// Benchmark of "Find the best" with a simulated consistent person (seeded hidden orders,
// one per criterion), against the guided comparing that orders every criterion, measured
// in the same run on the same hidden orders:
//  - mean questions until the best is settled, against the mean questions of ordering
//    every criterion with the comparison guide (goals: 30 tasks x 4 criteria independent
//    0.45, correlated 0.35; 100 tasks x 5 criteria independent 0.40);
//  - the share of runs whose settled best is the true best (goal 100 %);
//  - time from an answer to the next question at 100 tasks x 5 criteria through the model
//    (FindBest: answer with its fill, bounds, next question), against one bounds update
//    alone and against one frame (16 ms);
//  - with --stages, where the questions of each goal case go (QuestionStages).
// Weights: raw 5, 4, 3, 2 (and 1 for a fifth criterion), normalised as the model does.
// Correlated orders: each task's key under a criterion is 0.5 U(0,1) + 0.5 its place in
// one order shared by all criteria / n; the lowest key is the best.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench_row.h"
#include "controller.h"
#include "model.h"
#include "mvc_model/best_bounds.h"
#include "mvc_model/best_guide.h"
#include "mvc_model/comparison_guide.h"
#include "mvc_model/criterion_answers.h"
#include "mvc_model/find_best.h"
#include "mvc_model/model_support.h"
#include "mvc_model/model_tasks.h"
#include "mvc_model/transitive_inference.h"
#include "svc.h"

namespace {

using ordinex::BestBounds;
using ordinex::CriterionAnswers;
using ordinex::svc;

// place[c][t]: task t's place under criterion c, 0 the best.
using Places = std::vector<std::vector<int>>;

std::vector<int> places_by_key(const std::vector<double>& key) {
  std::vector<std::size_t> order(key.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return key[a] < key[b]; });
  std::vector<int> place(key.size());
  for (std::size_t i = 0; i < order.size(); ++i) place[order[i]] = static_cast<int>(i);
  return place;
}

Places hidden_orders(std::size_t n, std::size_t crits, bool correlated, std::mt19937& random) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<double> shared_key(n);
  for (double& key : shared_key) key = uniform(random);
  const std::vector<int> shared = places_by_key(shared_key);
  Places places;
  for (std::size_t c = 0; c < crits; ++c) {
    std::vector<double> key(n);
    for (std::size_t t = 0; t < n; ++t) {
      key[t] = correlated ? 0.5 * uniform(random) + 0.5 * shared[t] / static_cast<double>(n)
                          : uniform(random);
    }
    places.push_back(places_by_key(key));
  }
  return places;
}

std::vector<double> normalised(const std::vector<int>& raw) {
  const int sum = std::accumulate(raw.begin(), raw.end(), 0);
  std::vector<double> weights;
  for (int r : raw) weights.push_back(ordinex::model_support::round2(static_cast<double>(r) / sum));
  return weights;
}

void fill(CriterionAnswers& answers) {
  for (const auto& implied : ordinex::TransitiveInference::implied(answers))
    answers.set_better(implied.better, implied.worse);
}

// The tasks with the top overall score when every pair is answered as hidden.
std::vector<std::size_t> true_best(const Places& places, const std::vector<double>& weights) {
  const std::size_t n = places.front().size();
  std::vector<int> scores;
  for (std::size_t t = 0; t < n; ++t) {
    std::vector<int> wins;
    for (const auto& place : places) wins.push_back(static_cast<int>(n) - 1 - place[t]);
    scores.push_back(ordinex::ModelTasks::overall_for(weights, wins, n));
  }
  const int top = *std::max_element(scores.begin(), scores.end());
  std::vector<std::size_t> best;
  for (std::size_t t = 0; t < n; ++t)
    if (scores[t] == top) best.push_back(t);
  return best;
}

// Where the questions of "Find the best" go: per stage of the sitting (how many tasks can
// still be best when the question is asked), how many questions hold two tasks that can
// still be best, one, or none. It shows which stage a change to the question choice
// shortens.
class QuestionStages {
 public:
  static constexpr std::size_t kStages = 5;
  static constexpr std::size_t kKinds = 3;  // both tasks can be best, one, none

  explicit QuestionStages(std::size_t n) : _n(n) {}

  void count(const ordinex::BestStanding& standing, const ordinex::BestQuestion& question) {
    const int both = standing.may_be_best[question.a] + standing.may_be_best[question.b];
    ++_counts[stage_of(standing.can_be_best)][2 - both];
  }

  void print(const std::string& size, int runs) const {
    std::printf("where the questions go, %s, per run:\n", size.c_str());
    for (std::size_t stage = 0; stage < kStages; ++stage) {
      const auto& kinds = _counts[stage];
      const double total = static_cast<double>(kinds[0] + kinds[1] + kinds[2]) / runs;
      std::printf(
          "  while %s tasks can be best: %.1f questions (both can be best %.1f, one %.1f, "
          "none %.1f)\n",
          stage_name(stage).c_str(), total, static_cast<double>(kinds[0]) / runs,
          static_cast<double>(kinds[1]) / runs, static_cast<double>(kinds[2]) / runs);
    }
  }

 private:
  // Stages: more than two thirds of the tasks, more than a third, more than 5, 3 to 5, 2.
  std::size_t stage_of(std::size_t can_be_best) const {
    if (3 * can_be_best > 2 * _n) return 0;
    if (3 * can_be_best > _n) return 1;
    if (can_be_best > 5) return 2;
    return can_be_best > 2 ? 3 : 4;
  }

  std::string stage_name(std::size_t stage) const {
    const std::size_t third = _n / 3, two_thirds = 2 * _n / 3;
    switch (stage) {
      case 0:
        return "more than " + std::to_string(two_thirds);
      case 1:
        return std::to_string(third + 1) + " to " + std::to_string(two_thirds);
      case 2:
        return "6 to " + std::to_string(third);
      case 3:
        return "3 to 5";
      default:
        return "2";
    }
  }

  std::size_t _n;
  std::array<std::array<int64_t, kKinds>, kStages> _counts{};
};

// How well the chances of the answers foretold them: per question asked, the chance the
// choice gave to the likelier answer, and whether that answer came true.
struct Foretold {
  double predicted = 0;
  int64_t came_true = 0;
  int64_t asked = 0;
};

// Questions until the best is settled; `right` tells whether it is the true best. Counts
// each question into `stages` and how well its chances foretold it into `foretold`, when
// given.
int64_t find_best(const Places& places, const std::vector<double>& weights, bool& right,
                  QuestionStages* stages, Foretold* foretold) {
  const std::size_t n = places.front().size();
  std::vector<CriterionAnswers> answers(places.size(), CriterionAnswers(n));
  int64_t asked = 0;
  for (;;) {
    const ordinex::BestStanding standing = BestBounds::standing(answers, weights);
    if (!standing.best.empty()) {
      right = standing.best == true_best(places, weights);
      return asked;
    }
    const auto question = ordinex::BestGuide::next(answers, weights, standing, {});
    if (!question) {
      right = false;
      return asked;
    }
    if (stages) stages->count(standing, *question);
    const std::vector<int>& place = places[question->crit];
    const bool a_better = place[question->a] < place[question->b];
    if (foretold) {
      const double chance =
          ordinex::BestGuide::chance_better(answers, question->crit, question->a, question->b);
      foretold->predicted += std::max(chance, 1 - chance);
      foretold->came_true += (chance >= 0.5) == a_better ? 1 : 0;
      ++foretold->asked;
    }
    CriterionAnswers& crit = answers[question->crit];
    crit.set_better(a_better ? question->a : question->b, a_better ? question->b : question->a);
    fill(crit);
    ++asked;
  }
}

// Questions of the guided comparing ordering one criterion completely.
int64_t order_all(const std::vector<int>& place) {
  CriterionAnswers answers(place.size());
  ordinex::ComparisonGuide guide;
  guide.begin(answers);
  int64_t asked = 0;
  for (auto status = guide.status(answers); status.question; status = guide.status(answers)) {
    const std::size_t a = status.question->task, b = status.question->other;
    const bool a_better = place[a] < place[b];
    const std::size_t better = a_better ? a : b, worse = a_better ? b : a;
    const auto forget = guide.record_answer(answers, better, worse);
    answers.set_better(better, worse);
    for (const auto& [x, y] : forget) answers.set_undecided(x, y);
    fill(answers);
    ++asked;
  }
  return asked;
}

struct Case {
  const char* key;  // for --case
  const char* name;
  std::size_t n;
  std::vector<int> raw;
  bool correlated;
  int runs;
  double goal;
};

// Returns whether the goals of the case were met.
// seed_offset 0 gives the bench table's hidden orders; others give fresh ones, to check that
// a change to the question choice is not fitted to those.
bool run_case(const Case& c, uint32_t seed_offset, bool show_stages, bool chances) {
  const std::vector<double> weights = normalised(c.raw);
  std::mt19937 random(static_cast<uint32_t>(c.n * 31 + c.raw.size() + (c.correlated ? 7 : 0)) +
                      seed_offset * 1000003u);
  int64_t ours = 0, reference = 0, worst = 0;
  int right = 0;
  QuestionStages stages(c.n);
  Foretold foretold;
  for (int run = 0; run < c.runs; ++run) {
    const Places places = hidden_orders(c.n, c.raw.size(), c.correlated, random);
    bool is_right = false;
    const int64_t asked = find_best(places, weights, is_right, show_stages ? &stages : nullptr,
                                    chances ? &foretold : nullptr);
    ours += asked;
    worst = std::max(worst, asked);
    right += is_right ? 1 : 0;
    for (const auto& place : places) reference += order_all(place);
  }
  const double mean = static_cast<double>(ours) / c.runs;
  const double reference_mean = static_cast<double>(reference) / c.runs;
  const double ratio = mean / reference_mean;
  const double right_share = 100.0 * right / c.runs;
  const std::string size =
      std::to_string(c.n) + " tasks x " + std::to_string(c.raw.size()) + " criteria, " + c.name;
  std::printf(
      "find the best, %s, %d runs: mean %.1f questions (worst %lld), ordering every criterion "
      "%.1f: %.3f (goal %.2f); true best settled in %.1f %%\n",
      size.c_str(), c.runs, mean, static_cast<long long>(worst), reference_mean, ratio, c.goal,
      right_share);
  ordinex_bench::bench_row("find the best: mean questions to settle (vs ordering every criterion)",
                           size, mean, reference_mean, "questions");
  ordinex_bench::bench_row("find the best: runs settled on the true best (vs all runs)", size,
                           right_share, 100.0, "%");
  if (show_stages) stages.print(size, c.runs);
  if (foretold.asked > 0) {
    const double came_true = 100.0 * static_cast<double>(foretold.came_true) / foretold.asked;
    const double predicted = 100.0 * foretold.predicted / static_cast<double>(foretold.asked);
    std::printf(
        "find the best, %s: the likelier answer came true in %.1f %% of questions, "
        "foretold %.1f %%\n",
        size.c_str(), came_true, predicted);
    ordinex_bench::bench_row("find the best: likelier answer came true (vs its mean chance)", size,
                             came_true, predicted, "%");
  }
  return ratio <= c.goal && right == c.runs;
}

double elapsed_ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Answer to next question through the model at n tasks and the case's criteria, the
// person answering each question as the hidden orders say.
bool answer_to_question(std::size_t n, const std::vector<int>& raw) {
  ordinex::Model& model = *svc::model;
  model.clear();
  model.load_new("bench.json");
  for (std::size_t t = 0; t < n; ++t) model.tasks.add("task " + std::to_string(t));
  for (std::size_t c = 0; c < raw.size(); ++c) {
    model.crits.add("criterion " + std::to_string(c));
    model.crits.set_rawrank(model.crits.ids().back(), raw[c]);
  }
  std::mt19937 random(11);
  const Places places = hidden_orders(n, raw.size(), false, random);
  const std::vector<std::string> taskids = model.tasks.ids();
  const std::vector<std::string> critids = model.crits.ids();
  auto index_of = [&](const std::vector<std::string>& ids, const std::string& id) {
    return static_cast<std::size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
  };
  ordinex::FindBest sitting(model);
  sitting.begin();
  std::vector<double> ours, bounds;
  for (auto status = sitting.status(); status.question;) {
    const auto& q = *status.question;
    const std::vector<int>& place = places[index_of(critids, q.critid)];
    const int result = place[index_of(taskids, q.leftid)] < place[index_of(taskids, q.rightid)];
    const auto start = std::chrono::steady_clock::now();
    sitting.answer(q.critid, q.leftid, q.rightid, result);
    status = sitting.status();
    ours.push_back(elapsed_ms(start));
    const auto bounds_start = std::chrono::steady_clock::now();
    const ordinex::BestStanding standing = BestBounds::standing(model);
    bounds.push_back(elapsed_ms(bounds_start));
    if (standing.ranges.empty()) return false;
  }
  if (ours.empty()) return false;
  std::sort(ours.begin(), ours.end());
  std::sort(bounds.begin(), bounds.end());
  const std::string size =
      std::to_string(n) + " tasks x " + std::to_string(raw.size()) + " criteria";
  std::printf(
      "find the best, answer to next question, %s: median %.2f ms, worst %.2f ms over %zu "
      "answers (bounds of the model alone: median %.2f ms)\n",
      size.c_str(), ours[ours.size() / 2], ours.back(), ours.size(), bounds[bounds.size() / 2]);
  ordinex_bench::bench_row("find the best: answer to next question, median (vs model bounds)", size,
                           ours[ours.size() / 2], bounds[bounds.size() / 2], "ms");
  ordinex_bench::bench_row("find the best: answer to next question, worst (vs one frame)", size,
                           ours.back(), 16.0, "ms");
  return ours.back() <= 16.0;
}

// What to run: "goals" or "timing" alone (default: both), or one goal case with
// "--case KEY" (30x4-indep, 30x4-corr, 100x5-indep), its number of runs set by "--runs N"
// and its hidden orders drawn afresh by "--seed S" (S > 0); "--stages" also prints where
// the questions of each goal case go, "--chances" how often the likelier answer of each
// question came true against the chance it was given.
struct Choice {
  bool stages = false;
  bool goals = true;
  bool timing = true;
  std::string only_case;
  int runs = 0;
  uint32_t seed = 0;
  bool chances = false;
};

bool parse(int argc, char** argv, Choice& choice) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "goals") {
      choice.timing = false;
    } else if (arg == "timing") {
      choice.goals = false;
    } else if (arg == "--case" && i + 1 < argc) {
      choice.only_case = argv[++i];
      choice.timing = false;
    } else if (arg == "--stages") {
      choice.stages = true;
    } else if (arg == "--runs" && i + 1 < argc) {
      choice.runs = std::atoi(argv[++i]);
      if (choice.runs <= 0) return false;
    } else if (arg == "--chances") {
      choice.chances = true;
    } else if (arg == "--seed" && i + 1 < argc) {
      const int seed = std::atoi(argv[++i]);
      if (seed <= 0) return false;
      choice.seed = static_cast<uint32_t>(seed);
    } else {
      return false;
    }
  }
  return choice.goals || choice.timing;
}

}  // namespace

int main(int argc, char** argv) {
  Choice choice;
  if (!parse(argc, argv, choice)) {
    std::fprintf(stderr,
                 "usage: best_bench [goals | timing] [--case 30x4-indep|30x4-corr|100x5-indep] "
                 "[--runs N] [--seed S] [--stages] [--chances]\n");
    return 2;
  }
  svc::ctlr = std::make_unique<ordinex::Controller>();
  svc::model = std::make_unique<ordinex::Model>();
  const bool full = ordinex_bench::full_run();
  int missed = 0;
  if (choice.goals) {
    const std::vector<Case> cases{
        {"30x4-indep", "independent", 30, {5, 4, 3, 2}, false, 200, 0.45},
        {"30x4-corr", "correlated", 30, {5, 4, 3, 2}, true, 200, 0.35},
        {"100x5-indep", "independent", 100, {5, 4, 3, 2, 1}, false, full ? 100 : 20, 0.40},
    };
    bool known = choice.only_case.empty();
    for (Case c : cases) {
      if (!choice.only_case.empty() && choice.only_case != c.key) continue;
      known = true;
      if (choice.runs > 0) c.runs = choice.runs;
      missed += run_case(c, choice.seed, choice.stages, choice.chances) ? 0 : 1;
    }
    if (!known) {
      std::fprintf(stderr, "best_bench: no case %s\n", choice.only_case.c_str());
      return 2;
    }
  }
  if (choice.timing) missed += answer_to_question(100, {5, 4, 3, 2, 1}) ? 0 : 1;
  std::printf("find the best: goals missed: %d\n", missed);
  return missed == 0 ? 0 : 1;
}
