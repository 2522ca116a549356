#include "weight_robustness.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <random>
#include <tuple>

#include "model_parts.h"
#include "model_support.h"

namespace ordinex {

namespace {

constexpr int kMaxRaw = 5;
constexpr int kCancelCheckEvery = 4096;

bool cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// Scores exactly as ModelTasks::rank_overall computes them, made fast:
//  - the normalised weight of raw r when the raw weights add up to s is looked up
//    (round2(r / s), as ModelCriteria::calc_ranks computes it);
//  - a task's sum is built in criteria order from 0, wins x weight, as the model builds it;
//  - score_of(sum / n) is monotone in sum, so the sums at which each score begins are found
//    once, by bisection over the doubles with the model's own score_of, and a score is then
//    a search among those thresholds.
class Scorer {
 public:
  explicit Scorer(const RobustnessInput& input)
      : _n(static_cast<int>(input.task_names.size())),
        _m(static_cast<int>(input.crit_names.size())) {
    _wins.resize(static_cast<size_t>(_m) * _n);
    for (int c = 0; c < _m; ++c)
      for (int t = 0; t < _n; ++t) _wins[c * _n + t] = input.wins[c][t];
    _weights.assign(static_cast<size_t>(kMaxRaw + 1) * (kMaxRaw * _m + 1), 0.0);
    for (int s = _m; s <= kMaxRaw * _m; ++s)
      for (int r = 1; r <= kMaxRaw; ++r)
        _weights[s * (kMaxRaw + 1) + r] =
            model_support::round2(static_cast<double>(r) / static_cast<double>(s));
    make_thresholds();
    _sums.resize(_n);
    _w.resize(_m);
  }

  int num_tasks() const { return _n; }

  // Every task's sum under the setting, into sums().
  void compute_sums(const int* setting) {
    int total = 0;
    for (int c = 0; c < _m; ++c) total += setting[c];
    for (int c = 0; c < _m; ++c) _w[c] = _weights[total * (kMaxRaw + 1) + setting[c]];
    double* sums = _sums.data();
    for (int t = 0; t < _n; ++t) sums[t] = 0.0;
    for (int c = 0; c < _m; ++c) {
      const double* wins = &_wins[static_cast<size_t>(c) * _n];
      const double w = _w[c];
      for (int t = 0; t < _n; ++t) sums[t] += wins[t] * w;
    }
  }
  const std::vector<double>& sums() const { return _sums; }

  int score(double sum) const {
    if (sum >= _thresholds.back()) return model_support::score_of(sum / _n);
    const auto above = std::upper_bound(_thresholds.begin(), _thresholds.end(), sum);
    return static_cast<int>(above - _thresholds.begin()) - 1;
  }

  // The smallest sum that scores above `score`.
  double beats(int score) const {
    const size_t next = static_cast<size_t>(score) + 1;
    return next < _thresholds.size() ? _thresholds[next] : std::numeric_limits<double>::infinity();
  }

  // True when, under the setting, no task scores higher than any task of the group (the
  // tasks sharing first place now, task 0 alone when it leads): they are all first.
  bool group_is_first(const int* setting, const std::vector<int>& group) {
    compute_sums(setting);
    double lowest = std::numeric_limits<double>::infinity();
    for (int t : group) lowest = std::min(lowest, _sums[t]);
    const double bar = beats(score(lowest));
    double highest = -1.0;
    for (int t = 0; t < _n; ++t) highest = std::max(highest, _sums[t]);
    return highest < bar;
  }

 private:
  // _thresholds[s]: the smallest sum whose score is at least s, up to one past the highest
  // score any setting can give (rounded weights add up to at most 1 + m / 200).
  void make_thresholds() {
    const double top = (_n - 1) * (1.0 + 0.005 * _m + 0.01);
    const int highest = model_support::score_of(top / _n) + 1;
    _thresholds.assign(1, 0.0);
    for (int s = 1; s <= highest; ++s) _thresholds.push_back(first_sum_scoring(s));
  }

  double first_sum_scoring(int s) const {
    auto reaches = [&](double sum) { return model_support::score_of(sum / _n) >= s; };
    double high = (s + 1) / 100.0 * _n;
    while (!reaches(high)) high *= 2;
    // Non-negative doubles are ordered as their bit patterns.
    uint64_t lo = 0;
    uint64_t hi = std::bit_cast<uint64_t>(high);
    while (hi - lo > 1) {
      const uint64_t mid = lo + (hi - lo) / 2;
      if (reaches(std::bit_cast<double>(mid))) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    return std::bit_cast<double>(hi);
  }

  int _n;
  int _m;
  std::vector<double> _wins;     // [c * n + t]
  std::vector<double> _weights;  // [s * 6 + r]
  std::vector<double> _thresholds;
  std::vector<double> _sums;
  std::vector<double> _w;
};

// Calls visit(setting) for every counted setting; false when cancelled.
template <class Visit>
bool for_each_setting(int m, const std::atomic<bool>* cancel, Visit visit) {
  if (WeightRobustness::sampled(m)) {
    std::mt19937 random(WeightRobustness::kSampleSeed);
    std::vector<int> setting(m);
    for (int i = 0; i < WeightRobustness::kSampleSize; ++i) {
      if (i % kCancelCheckEvery == 0 && cancelled(cancel)) return false;
      for (int& raw : setting) {
        uint32_t x = 0;
        do x = random();
        while (x == std::numeric_limits<uint32_t>::max());
        raw = 1 + static_cast<int>(x % kMaxRaw);
      }
      visit(setting.data());
    }
    return true;
  }
  std::vector<int> setting(m, 1);
  for (int64_t i = 0;; ++i) {
    if (i % kCancelCheckEvery == 0 && cancelled(cancel)) return false;
    visit(setting.data());
    int c = m - 1;
    while (c >= 0 && setting[c] == kMaxRaw) setting[c--] = 1;
    if (c < 0) return true;
    ++setting[c];
  }
}

// The tasks that share the highest overall score under the current weights, in the
// input's order.
std::vector<int> top_group(const RobustnessInput& input) {
  const std::vector<int> scores = WeightRobustness::overall_scores(input, input.rawranks);
  const int top = *std::max_element(scores.begin(), scores.end());
  std::vector<int> group;
  for (int t = 0; t < static_cast<int>(scores.size()); ++t)
    if (scores[t] == top) group.push_back(t);
  return group;
}

// "A", "A and B", "A, B and C".
std::string names_joined(const RobustnessInput& input, const std::vector<int>& group) {
  std::string text;
  for (size_t i = 0; i < group.size(); ++i) {
    if (i > 0) text += i + 1 == group.size() ? " and " : ", ";
    text += input.task_names[group[i]];
  }
  return text;
}

bool any_pair_decided(const RobustnessInput& input) {
  for (const auto& wins : input.wins)
    for (int w : wins)
      if (w > 0) return true;
  return false;
}

int64_t settings_counted(int m) {
  if (WeightRobustness::sampled(m)) return WeightRobustness::kSampleSize;
  int64_t total = 1;
  for (int c = 0; c < m; ++c) total *= kMaxRaw;
  return total;
}

std::string flip_line(const RobustnessInput& input, Scorer& scorer, const std::vector<int>& top) {
  struct Change {
    int distance;
    int crit;
    int to;
  };
  std::vector<Change> changes;
  const int m = static_cast<int>(input.rawranks.size());
  for (int c = 0; c < m; ++c)
    for (int b = 1; b <= kMaxRaw; ++b)
      if (b != input.rawranks[c]) changes.push_back({std::abs(b - input.rawranks[c]), c, b});
  std::sort(changes.begin(), changes.end(), [](const Change& x, const Change& y) {
    return std::tie(x.distance, x.crit, x.to) < std::tie(y.distance, y.crit, y.to);
  });
  std::vector<int> setting = input.rawranks;
  for (const Change& change : changes) {
    setting[change.crit] = change.to;
    const bool holds = scorer.group_is_first(setting.data(), top);
    setting[change.crit] = input.rawranks[change.crit];
    if (!holds) {
      return "Smallest change that alters the winner: " + input.crit_names[change.crit] + " from " +
             std::to_string(input.rawranks[change.crit]) + " to " + std::to_string(change.to);
    }
  }
  return "No single weight change alters the winner";
}

}  // namespace

RobustnessInput WeightRobustness::snapshot(const ModelParts& model,
                                           const std::vector<std::string>& order) {
  RobustnessInput input;
  for (const std::string& taskid : order) input.task_names.push_back(model.tasks.name_for(taskid));
  for (const std::string& critid : model.crits.ids()) {
    input.crit_names.push_back(model.crits.name_for(critid));
    input.rawranks.push_back(model.crits.rawrank(critid));
    std::vector<int>& wins = input.wins.emplace_back();
    for (const std::string& taskid : order) wins.push_back(model.comps.rank_count(critid, taskid));
  }
  return input;
}

bool WeightRobustness::rankable(const RobustnessInput& input) {
  return input.task_names.size() >= 2 && !input.crit_names.empty();
}

int64_t WeightRobustness::work(const RobustnessInput& input) {
  const int m = static_cast<int>(input.crit_names.size());
  return settings_counted(m) * static_cast<int64_t>(input.task_names.size()) * std::max(m, 1);
}

std::optional<WeightRobustness::Lines> WeightRobustness::lines(const RobustnessInput& input,
                                                               const std::atomic<bool>* cancel) {
  if (!rankable(input)) return Lines{};
  // Every score is 0 until a pair is decided: any claim about first place would be empty.
  if (!any_pair_decided(input)) return Lines{kNothingCompared, ""};
  Scorer scorer(input);
  const int m = static_cast<int>(input.crit_names.size());
  const std::vector<int> top = top_group(input);
  int64_t first = 0;
  const bool done = for_each_setting(m, cancel, [&](const int* setting) {
    if (scorer.group_is_first(setting, top)) ++first;
  });
  if (!done) return std::nullopt;
  Lines lines;
  lines.robust = names_joined(input, top) +
                 (top.size() == 1 ? " is first under " : " share first place under ") +
                 (sampled(m) ? "about " : "") + percent_text(first, settings_counted(m)) +
                 "% of weight settings";
  lines.flip = flip_line(input, scorer, top);
  return lines;
}

std::optional<WeightRobustness::Standings> WeightRobustness::standings(
    const RobustnessInput& input, const std::atomic<bool>* cancel) {
  Standings result;
  if (!rankable(input)) return result;
  Scorer scorer(input);
  const int n = scorer.num_tasks();
  const int m = static_cast<int>(input.crit_names.size());
  result.sampled = sampled(m);
  result.tasks.assign(n, Standing{0, n, 1});
  std::vector<int> scores(n);
  std::vector<int> at_score;
  const bool done = for_each_setting(m, cancel, [&](const int* setting) {
    scorer.compute_sums(setting);
    int top = 0;
    for (int t = 0; t < n; ++t) {
      scores[t] = scorer.score(scorer.sums()[t]);
      top = std::max(top, scores[t]);
    }
    // above[s]: tasks scoring more than s, from a count per score.
    at_score.assign(static_cast<size_t>(top) + 2, 0);
    for (int score : scores) ++at_score[std::max(score, 0)];
    for (int s = top - 1; s >= 0; --s) at_score[s] += at_score[s + 1];
    for (int t = 0; t < n; ++t) {
      const int place = 1 + at_score[std::max(scores[t], 0) + 1];
      Standing& standing = result.tasks[t];
      if (place == 1) ++standing.first;
      standing.best = std::min(standing.best, place);
      standing.worst = std::max(standing.worst, place);
    }
  });
  if (!done) return std::nullopt;
  result.settings = settings_counted(m);
  return result;
}

std::vector<int> WeightRobustness::overall_scores(const RobustnessInput& input,
                                                  const std::vector<int>& setting) {
  std::vector<int> scores;
  if (input.task_names.empty()) return scores;
  if (input.crit_names.empty()) return std::vector<int>(input.task_names.size(), 0);
  Scorer scorer(input);
  scorer.compute_sums(setting.data());
  for (double sum : scorer.sums()) scores.push_back(scorer.score(sum));
  return scores;
}

std::string WeightRobustness::percent_text(int64_t count, int64_t total) {
  if (total <= 0) return "0.0";
  const int64_t tenths = (count * 1000 * 2 + total) / (total * 2);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace ordinex
