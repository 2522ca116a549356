#include "feedback_arcs.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>

namespace ordinex {

namespace {

using Weights = std::vector<std::vector<int64_t>>;

// Local search: start from weighted wins, then move single tasks while that lowers the
// cost. Each accepted move lowers the (integer) cost, so it ends.
std::vector<std::size_t> good_order(const Weights& w) {
  const std::size_t k = w.size();
  std::vector<int64_t> score(k, 0);
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = 0; j < k; ++j) score[i] += w[i][j] - w[j][i];
  std::vector<std::size_t> order(k);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });
  for (bool improved = true; improved;) {
    improved = false;
    for (std::size_t from = 0; from < k; ++from) {
      const std::size_t task = order[from];
      std::vector<std::size_t> rest = order;
      rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(from));
      // Cost change of putting task at each place of rest, relative to the front.
      int64_t best_delta = 0, delta = 0;
      std::size_t best_place = 0;
      for (std::size_t place = 0; place < rest.size(); ++place) {
        // Moving task past rest[place]: the answer task over rest[place] now points
        // backwards, the answer rest[place] over task no longer does.
        delta += w[task][rest[place]] - w[rest[place]][task];
        if (delta < best_delta) {
          best_delta = delta;
          best_place = place + 1;
        }
      }
      int64_t current = 0;
      for (std::size_t place = 0; place < from; ++place)
        current += w[task][rest[place]] - w[rest[place]][task];
      if (best_delta < current) {
        rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(best_place), task);
        order = std::move(rest);
        improved = true;
      }
    }
  }
  return order;
}

}  // namespace

std::vector<std::vector<std::size_t>> FeedbackArcs::cyclic_groups(const BitMatrix& wins) {
  BitMatrix reach = wins;
  reach.close_transitively();
  const std::size_t n = wins.size();
  std::vector<bool> grouped(n, false);
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t a = 0; a < n; ++a) {
    if (grouped[a] || !reach.test(a, a)) continue;
    std::vector<std::size_t> group;
    for (std::size_t b = a; b < n; ++b) {
      if (b == a || (reach.test(a, b) && reach.test(b, a))) {
        group.push_back(b);
        grouped[b] = true;
      }
    }
    if (group.size() >= 3) groups.push_back(std::move(group));
  }
  return groups;
}

int64_t FeedbackArcs::cheapest_cost(const Weights& w) {
  const std::size_t k = w.size();
  const std::size_t subsets = std::size_t{1} << k;
  // over[v][S]: what v pays when placed after the tasks of S, the weights of its answers
  // over them; built from S without its lowest task.
  std::vector<std::vector<int64_t>> over(k, std::vector<int64_t>(subsets, 0));
  for (std::size_t v = 0; v < k; ++v) {
    for (std::size_t s = 1; s < subsets; ++s) {
      const auto low = static_cast<std::size_t>(std::countr_zero(s));
      over[v][s] = over[v][s & (s - 1)] + w[v][low];
    }
  }
  std::vector<int64_t> best(subsets, std::numeric_limits<int64_t>::max());
  best[0] = 0;
  // best[S]: the cheapest cost of ordering S first; the next task v pays for its answers
  // over the tasks already placed before it.
  for (std::size_t s = 0; s < subsets; ++s) {
    if (best[s] == std::numeric_limits<int64_t>::max()) continue;
    for (std::size_t v = 0; v < k; ++v) {
      if (s & (std::size_t{1} << v)) continue;
      int64_t& next = best[s | (std::size_t{1} << v)];
      next = std::min(next, best[s] + over[v][s]);
    }
  }
  return best[subsets - 1];
}

std::vector<FeedbackArc> FeedbackArcs::candidates(
    const BitMatrix& wins, const std::vector<std::size_t>& group,
    const std::function<int64_t(std::size_t, std::size_t)>& weight) {
  const std::size_t k = group.size();
  Weights w(k);
  for (auto& row : w) row.assign(k, 0);
  int64_t total = 0;
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j) {
      if (i == j || !wins.test(group[i], group[j])) continue;
      w[i][j] = weight(group[i], group[j]);
      total += w[i][j];
    }
  }
  std::vector<FeedbackArc> found;
  if (k <= kExactTasks) {
    const int64_t cheapest = cheapest_cost(w);
    for (std::size_t i = 0; i < k; ++i) {
      for (std::size_t j = 0; j < k; ++j) {
        if (w[i][j] == 0) continue;
        // Is there a cheapest order with j before i? Placing i before j is made dearer
        // than any order.
        Weights forced = w;
        forced[j][i] += total + 1;
        if (cheapest_cost(forced) == cheapest) found.push_back({group[i], group[j]});
      }
    }
    return found;
  }
  const std::vector<std::size_t> order = good_order(w);
  for (std::size_t x = 0; x < k; ++x)
    for (std::size_t y = x + 1; y < k; ++y)
      if (w[order[y]][order[x]] > 0) found.push_back({group[order[y]], group[order[x]]});
  return found;
}

}  // namespace ordinex
