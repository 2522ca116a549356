// Benchmark of the two robustness lines (share of weight settings under which the first
// task is first, smallest change that alters the winner) for 100 tasks x 8 criteria, that
// is 390,625 weight settings, against a plain loop that puts every setting into the model
// (set_rawrank, which recalculates the normalised weights) and reads every task's overall
// score through rank_overall. Both run in this process; the reference counts the same
// share, which is checked against ours.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_row.h"
#include "model.h"
#include "mvc_model/weight_robustness.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace {

using ordinex::Model;
using ordinex::WeightRobustness;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every pair decided at random, raw weights 1 + c % 5.
void fill(Model& model, int tasks, int crits) {
  std::mt19937 random(42);
  for (int c = 1; c <= crits; ++c) model.crits.add("criterion " + std::to_string(c));
  for (int t = 1; t <= tasks; ++t) model.tasks.add("task " + std::to_string(t));
  const auto critids = model.crits.ids();
  const auto taskids = model.tasks.ids();
  for (size_t c = 0; c < critids.size(); ++c) {
    model.crits.set_rawrank(critids[c], 1 + static_cast<int>(c) % 5);
    for (size_t i = 0; i < taskids.size(); ++i)
      for (size_t j = i + 1; j < taskids.size(); ++j)
        model.comps.compare(critids[c], taskids[i], taskids[j], static_cast<int>(random() % 2));
  }
}

// The table's order: overall score, highest first, ties in the model's order.
std::vector<std::string> table_order(const Model& model) {
  auto ids = model.tasks.ids();
  std::stable_sort(ids.begin(), ids.end(), [&](const auto& a, const auto& b) {
    return model.tasks.rank_overall(a) > model.tasks.rank_overall(b);
  });
  return ids;
}

// Settings under which order[0] scores highest, counted through the model itself.
int64_t reference_count(Model& model, const std::vector<std::string>& order) {
  const auto critids = model.crits.ids();
  const size_t m = critids.size();
  std::vector<int> setting(m, 1);
  int64_t first = 0;
  for (;;) {
    for (size_t c = 0; c < m; ++c) model.crits.set_rawrank(critids[c], setting[c]);
    const int own = model.tasks.rank_overall(order[0]);
    bool is_first = true;
    for (size_t t = 1; t < order.size() && is_first; ++t)
      is_first = model.tasks.rank_overall(order[t]) <= own;
    first += is_first ? 1 : 0;
    size_t c = 0;
    while (c < m && setting[c] == 5) setting[c++] = 1;
    if (c == m) return first;
    ++setting[c];
  }
}

}  // namespace

int main() {
  ordinex::svc_core::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, std::string("null"));
  constexpr int kTasks = 100;
  constexpr int kCrits = 8;
  Model& model = *new Model();
  fill(model, kTasks, kCrits);
  const auto order = table_order(model);

  std::vector<double> ours;
  std::string robust;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const auto lines = WeightRobustness::lines(WeightRobustness::snapshot(model, order));
    ours.push_back(seconds_since(start));
    robust = lines->robust;
  }
  std::sort(ours.begin(), ours.end());

  std::vector<int> current;
  for (const auto& critid : model.crits.ids()) current.push_back(model.crits.rawrank(critid));
  const auto start = std::chrono::steady_clock::now();
  const int64_t first = reference_count(model, order);
  const double reference = seconds_since(start);

  const std::string expected = model.tasks.name_for(order[0]) + " is first under " +
                               WeightRobustness::percent_text(first, 390625) +
                               "% of weight settings";
  std::printf("ours: %s\nreference: %s\n", robust.c_str(), expected.c_str());
  if (robust != expected) {
    std::fprintf(stderr, "the two counts differ\n");
    return 1;
  }
  ordinex_bench::bench_row("robustness/lines", "100 tasks x 8 criteria",
                           ours[ours.size() / 2] * 1e3, reference * 1e3, "ms");
  return 0;
}
