#include "feedback_arcs.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>

namespace ordinex {

namespace {

using Weights = std::vector<std::vector<int64_t>>;

// Local search: start from weighted wins, then move single tasks while that lowers the
// cost. Each accepted move lowers the (integer) cost, so it ends. net[i * k + j] is
// w[i][j] - w[j][i]: what task i gains by standing before j.
std::vector<std::size_t> good_order(const std::vector<int64_t>& net, std::size_t k) {
  std::vector<int64_t> score(k, 0);
  for (std::size_t i = 0; i < k; ++i)
    for (std::size_t j = 0; j < k; ++j) score[i] += net[i * k + j];
  std::vector<std::size_t> order(k);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });
  for (bool improved = true; improved;) {
    improved = false;
    for (std::size_t from = 0; from < k; ++from) {
      const std::size_t task = order[from];
      const int64_t* gain = net.data() + task * k;
      // The cost change of putting task at each place among the others, relative to the
      // front: moving it past another task, its answer over that task now points
      // backwards, and that task's answer over it no longer does. Where it stands now
      // (place `from`), the change is `current`.
      int64_t best_delta = 0, delta = 0;
      std::size_t best_place = 0;
      auto walk = [&](std::size_t begin, std::size_t end, std::size_t place) {
        for (std::size_t i = begin; i < end; ++i) {
          delta += gain[order[i]];
          if (delta < best_delta) {
            best_delta = delta;
            best_place = place + (i - begin) + 1;
          }
        }
      };
      walk(0, from, 0);
      const int64_t current = delta;
      walk(from + 1, k, from);
      if (best_delta < current) {
        const auto at = order.begin();
        const auto here = static_cast<std::ptrdiff_t>(from);
        const auto there = static_cast<std::ptrdiff_t>(best_place);
        if (best_place < from) {
          std::rotate(at + there, at + here, at + here + 1);
        } else {
          std::rotate(at + here, at + here + 1, at + there + 1);
        }
        improved = true;
      }
    }
  }
  return order;
}

// Beyond the exact size: the answers pointing backwards in a good order of the group.
// Weights are kept in flat k x k tables, as the local search walks them k times k often.
std::vector<FeedbackArc> heuristic_candidates(
    const BitMatrix& wins, const std::vector<std::size_t>& group,
    const std::function<int64_t(std::size_t, std::size_t)>& weight) {
  const std::size_t k = group.size();
  std::vector<int64_t> w(k * k, 0), net(k * k, 0);
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j < k; ++j) {
      if (i == j || !wins.test(group[i], group[j])) continue;
      const int64_t cost = weight(group[i], group[j]);
      w[i * k + j] = cost;
      net[i * k + j] += cost;
      net[j * k + i] -= cost;
    }
  }
  const std::vector<std::size_t> order = good_order(net, k);
  std::vector<FeedbackArc> found;
  for (std::size_t x = 0; x < k; ++x)
    for (std::size_t y = x + 1; y < k; ++y)
      if (w[order[y] * k + order[x]] > 0) found.push_back({group[order[y]], group[order[x]]});
  return found;
}

}  // namespace

namespace {

// Depth first from every task not yet reached, in task order; each next task is the first
// of the current one's row not yet reached. Calls done(task) as each task is finished.
template <typename Done>
void depth_first(const BitMatrix& edges, const std::vector<std::size_t>& starts, Done done) {
  constexpr std::size_t bits = BitMatrix::kWordBits;
  const std::size_t n = edges.size();
  std::vector<BitMatrix::Word> open(edges.words(), 0);
  for (std::size_t t = 0; t < n; ++t) open[t / bits] |= BitMatrix::Word{1} << (t % bits);
  std::vector<std::pair<std::size_t, std::size_t>> stack;  // task, next word of its row
  for (std::size_t start : starts) {
    if (!(open[start / bits] >> (start % bits) & 1U)) continue;
    open[start / bits] &= ~(BitMatrix::Word{1} << (start % bits));
    stack.emplace_back(start, 0);
    while (!stack.empty()) {
      const std::size_t task = stack.back().first;
      const BitMatrix::Word* row = edges.row(task);
      std::size_t w = stack.back().second;
      while (w < open.size() && (row[w] & open[w]) == 0) ++w;
      stack.back().second = w;
      if (w == open.size()) {
        done(task);
        stack.pop_back();
        continue;
      }
      const std::size_t next =
          w * bits + static_cast<std::size_t>(std::countr_zero(row[w] & open[w]));
      open[w] &= ~(BitMatrix::Word{1} << (next % bits));
      stack.emplace_back(next, 0);
    }
  }
}

}  // namespace

std::vector<std::size_t> FeedbackArcs::components(const BitMatrix& wins) {
  const std::size_t n = wins.size();
  std::vector<std::size_t> tasks(n);
  std::iota(tasks.begin(), tasks.end(), 0);
  std::vector<std::size_t> finished;
  finished.reserve(n);
  depth_first(wins, tasks, [&](std::size_t task) { finished.push_back(task); });
  // Against the answers, from the task finished last on: each search reaches exactly the
  // component of its start among the tasks not numbered yet.
  std::reverse(finished.begin(), finished.end());
  const BitMatrix against = wins.transposed();
  std::vector<std::size_t> component(n, n);
  std::size_t number = 0;
  for (std::size_t start : finished) {
    if (component[start] != n) continue;
    std::vector<std::size_t> open{start};
    component[start] = number;
    while (!open.empty()) {
      const std::size_t task = open.back();
      open.pop_back();
      const BitMatrix::Word* row = against.row(task);
      for (std::size_t w = 0; w < against.words(); ++w) {
        for (BitMatrix::Word left = row[w]; left != 0; left &= left - 1) {
          const std::size_t next =
              w * BitMatrix::kWordBits + static_cast<std::size_t>(std::countr_zero(left));
          if (component[next] != n) continue;
          component[next] = number;
          open.push_back(next);
        }
      }
    }
    ++number;
  }
  return component;
}

std::vector<std::vector<std::size_t>> FeedbackArcs::cyclic_groups(const BitMatrix& wins) {
  const std::size_t n = wins.size();
  const std::vector<std::size_t> component = components(wins);
  std::vector<std::vector<std::size_t>> members(n);
  for (std::size_t t = 0; t < n; ++t) members[component[t]].push_back(t);
  // Groups in the order of their first task, each in task order.
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t t = 0; t < n; ++t) {
    std::vector<std::size_t>& group = members[component[t]];
    if (group.size() >= 3 && group.front() == t) groups.push_back(std::move(group));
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
  if (k > kExactTasks) return heuristic_candidates(wins, group, weight);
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

}  // namespace ordinex
