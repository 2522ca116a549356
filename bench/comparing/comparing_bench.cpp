// Benchmark of one criterion's consistency and inference at 300 tasks (44,850 pairs):
// the circular triad count (bit rows) against looking at every triple, and the implied
// answers (two transitive closures on bit rows) against boolean Floyd-Warshall on a plain
// matrix. Also the compare screen's whole paths through ComparisonEditor on a model
// (reading the comparison map, computing, and for the fill storing the answers) against
// the same paths with the reference algorithms. Times are medians of several runs.
// Prints one BENCH_ROW line per comparison.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "controller.h"
#include "model.h"
#include "mvc_model/circular_triads.h"
#include "mvc_model/comparison_editor.h"
#include "mvc_model/criterion_answers.h"
#include "mvc_model/model_support.h"
#include "mvc_model/transitive_inference.h"
#include "svc.h"

namespace {

using ordinex::CriterionAnswers;
using ordinex::svc;

constexpr std::size_t kTasks = 300;
constexpr int kRuns = 15;

// A person's answers: a hidden true order, about `undecided` of the pairs left open and
// `noise` of the answered ones the wrong way round (which makes circular triads).
CriterionAnswers person_answers(std::size_t n, double undecided, double noise, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::size_t> rank(n);
  std::iota(rank.begin(), rank.end(), 0);
  std::shuffle(rank.begin(), rank.end(), random);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  CriterionAnswers answers(n);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = a + 1; b < n; ++b) {
      if (draw(random) < undecided) continue;
      const bool a_first = (rank[a] < rank[b]) != (draw(random) < noise);
      if (a_first) {
        answers.set_better(a, b);
      } else {
        answers.set_better(b, a);
      }
    }
  }
  return answers;
}

using Matrix = std::vector<std::vector<char>>;

Matrix plain_matrix(const CriterionAnswers& answers) {
  Matrix wins(answers.size(), std::vector<char>(answers.size(), 0));
  for (std::size_t a = 0; a < answers.size(); ++a)
    for (std::size_t b = 0; b < answers.size(); ++b) wins[a][b] = answers.better(a, b);
  return wins;
}

int64_t reference_triads(const Matrix& wins) {
  const std::size_t n = wins.size();
  int64_t count = 0;
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b)
      for (std::size_t c = b + 1; c < n; ++c)
        if ((wins[a][b] && wins[b][c] && wins[c][a]) || (wins[a][c] && wins[c][b] && wins[b][a]))
          ++count;
  return count;
}

void close_plain(Matrix& reach) {
  const std::size_t n = reach.size();
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t a = 0; a < n; ++a)
      if (reach[a][k])
        for (std::size_t b = 0; b < n; ++b)
          if (reach[k][b]) reach[a][b] = 1;
}

// The same rule as TransitiveInference: answers on a cycle are left out, the rest closed.
// Answers the implied pairs as (better, worse).
std::vector<std::pair<std::size_t, std::size_t>> reference_implied(const Matrix& wins) {
  const std::size_t n = wins.size();
  Matrix reach = wins;
  close_plain(reach);
  Matrix order(n, std::vector<char>(n, 0));
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b) order[a][b] = wins[a][b] && !reach[b][a];
  close_plain(order);
  std::vector<std::pair<std::size_t, std::size_t>> implied;
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b)
      if (order[a][b] && !wins[a][b] && !wins[b][a]) implied.emplace_back(a, b);
  return implied;
}

double median_ms(const std::function<void()>& setup, const std::function<void()>& work) {
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    setup();
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void row(const char* path, double ours, double reference) {
  std::printf("BENCH_ROW\t%s\t%zu tasks\t%.2f ms\t%.2f ms\t%.2f\n", path, kTasks, ours, reference,
              ours / reference);
}

// A model with one criterion and 300 tasks whose answers are those given.
void load_model(const CriterionAnswers& answers) {
  ordinex::Model& model = *svc::model;
  model.clear();
  model.load_new("bench.json");
  for (std::size_t t = 0; t < kTasks; ++t) model.tasks.add("task " + std::to_string(t));
  model.crits.add("criterion");
  const std::vector<std::string> ids = model.tasks.ids();
  std::vector<std::pair<std::string, std::optional<int>>> results;
  for (std::size_t a = 0; a < kTasks; ++a) {
    for (std::size_t b = a + 1; b < kTasks; ++b) {
      if (!answers.decided(a, b)) continue;
      const bool left_is_a = ids[a] < ids[b];
      results.emplace_back(ordinex::model_support::compid_of(ids[a], ids[b]),
                           answers.better(a, b) == left_is_a ? 1 : 0);
    }
  }
  model.comps.set_results("c1", results);
}

}  // namespace

int main() {
  svc::ctlr = std::make_unique<ordinex::Controller>();
  svc::model = std::make_unique<ordinex::Model>();

  const CriterionAnswers noisy = person_answers(kTasks, 0.3, 0.1, 7);
  const Matrix noisy_plain = plain_matrix(noisy);
  int64_t ours_triads = 0;
  int64_t reference_count = 0;
  const double triads_ours =
      median_ms([] {}, [&] { ours_triads = ordinex::CircularTriads::count(noisy); });
  const double triads_reference =
      median_ms([] {}, [&] { reference_count = reference_triads(noisy_plain); });
  if (ours_triads != reference_count) return 1;
  std::printf("circular triads: %lld of at most %lld\n", static_cast<long long>(ours_triads),
              static_cast<long long>(ordinex::CircularTriads::max_count(kTasks)));
  row("circular triad count", triads_ours, triads_reference);

  // Sparse answers with a little noise: many pairs to infer, a few cycles to step around.
  const CriterionAnswers sparse = person_answers(kTasks, 0.97, 0.01, 11);
  const Matrix sparse_plain = plain_matrix(sparse);
  std::size_t ours_implied = 0;
  std::size_t reference_implied_count = 0;
  const double infer_ours = median_ms(
      [] {}, [&] { ours_implied = ordinex::TransitiveInference::implied(sparse).size(); });
  const double infer_reference =
      median_ms([] {}, [&] { reference_implied_count = reference_implied(sparse_plain).size(); });
  if (ours_implied != reference_implied_count) return 1;
  std::printf("implied pairs: %zu\n", ours_implied);
  row("transitive inference", infer_ours, infer_reference);

  // Whole paths on a model, as the compare screen calls them.
  ordinex::ComparisonEditor editor(*svc::model);
  load_model(noisy);
  const ordinex::CompareConsistency loaded = editor.consistency("c1");
  std::printf("model: %lld circular triads, zeta %.3f, %d of %d pairs decided\n",
              static_cast<long long>(loaded.triads), loaded.zeta, editor.progress("c1").decided,
              editor.progress("c1").total);
  if (loaded.triads != ours_triads) return 1;
  // Results go to a volatile sink, so that no work is optimised away.
  volatile int64_t sink = 0;
  const double consistency_ours = median_ms([] {}, [&] { sink = editor.consistency("c1").triads; });
  const double consistency_reference =
      median_ms([] {}, [&] { sink = reference_triads(plain_matrix(editor.answers("c1"))); });
  row("compare screen consistency (model to zeta)", consistency_ours, consistency_reference);

  // The fill is taken back between runs: by undo for ours, by resetting the pairs that
  // the reference stored one by one through compare().
  load_model(sparse);
  const std::vector<std::string> ids = svc::model->tasks.ids();
  int filled = 0;
  const double fill_ours =
      median_ms([&] { (void)editor.undo("c1"); }, [&] { filled = editor.fill_implied("c1"); });
  (void)editor.undo("c1");
  std::vector<std::pair<std::size_t, std::size_t>> stored;
  const double fill_reference = median_ms(
      [&] {
        std::vector<std::pair<std::string, std::optional<int>>> reset;
        for (const auto& [a, b] : stored) {
          reset.emplace_back(ordinex::model_support::compid_of(ids[a], ids[b]), std::nullopt);
        }
        svc::model->comps.set_results("c1", reset);
      },
      [&] {
        stored = reference_implied(plain_matrix(editor.answers("c1")));
        for (const auto& [a, b] : stored) svc::model->comps.compare("c1", ids[a], ids[b], 1);
      });
  if (static_cast<std::size_t>(filled) != ours_implied || stored.size() != ours_implied) return 1;
  row("fill implied pairs (model to stored answers)", fill_ours, fill_reference);
  return 0;
}
