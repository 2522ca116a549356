#include "best_guide.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ordinex {

namespace {

// Where each task can still stand under one criterion, and its answers as bit rows.
struct BestCritView {
  const BitMatrix* below = nullptr;  // row t: the tasks t is better than
  BitMatrix above;                   // row t: the tasks better than t
  std::vector<double> middle;        // the middle of the open places (tasks above)
  std::vector<double> width;         // places still open
  // The same as the chances of the answers see them: the expected place (expected_places),
  // moved by what the other criteria say of the task, as far as the criteria agree.
  std::vector<double> chance_middle;
  std::vector<double> chance_width;
  double weight = 0;
};

// Rounds of expected_places: the guesses hardly move after two (the benchmark asked as
// many questions with 2, 4 or 8 rounds).
constexpr int kExpectedPlaceRounds = 4;

// The spread of a normal guess at the order of two tasks, from their open places: what
// places spread evenly over them would give, plus half a place.
double pair_spread(const std::vector<double>& width, std::size_t a, std::size_t b) {
  return std::sqrt((width[a] * width[a] + width[b] * width[b]) / 12.0 + 0.25);
}

// Each task's expected place (the number of tasks above it): the tasks known above it,
// plus, for every task whose order with it is still open, the chance that task stands
// above it, a normal guess from the two tasks' expected places and the spread of their
// open places. The guesses start at the middles of the open places and are refined in a
// few rounds. The middles alone misjudge a task that beat many others: having beaten
// them, it most likely stands near the top of its open places, not in their middle.
std::vector<double> expected_places(const CriterionAnswers& answers, const BestCritView& view,
                                    const std::vector<int>& losses) {
  const std::size_t n = answers.size();
  const BitMatrix& below = answers.wins();
  // For each task, the later tasks whose order with it is open, with 1 / (spread sqrt 2).
  std::vector<std::vector<std::pair<std::size_t, double>>> open(n);
  for (std::size_t t = 0; t < n; ++t) {
    for (std::size_t x = t + 1; x < n; ++x) {
      if (below.test(t, x) || below.test(x, t)) continue;
      open[t].emplace_back(x, 1.0 / (pair_spread(view.width, t, x) * std::sqrt(2.0)));
    }
  }
  std::vector<double> place = view.middle, next(n);
  for (int round = 0; round < kExpectedPlaceRounds; ++round) {
    for (std::size_t t = 0; t < n; ++t) next[t] = static_cast<double>(losses[t]);
    for (std::size_t t = 0; t < n; ++t) {
      for (const auto& [x, scale] : open[t]) {
        const double x_above = 0.5 * std::erfc((place[x] - place[t]) * scale);
        next[t] += x_above;
        next[x] += 1 - x_above;
      }
    }
    place.swap(next);
  }
  return place;
}

BestCritView best_view_of(const CriterionAnswers& answers, double weight) {
  BestCritView view;
  const std::size_t n = answers.size();
  view.below = &answers.wins();
  view.above = answers.wins().transposed();
  view.weight = weight;
  const std::vector<int> wins = BestBounds::wins_of(answers);
  const std::vector<int> losses = BestBounds::losses_of(answers);
  for (std::size_t t = 0; t < n; ++t) {
    const double lowest_place = static_cast<double>(losses[t]);
    const double highest_place = static_cast<double>(n) - 1 - wins[t];
    view.middle.push_back((lowest_place + highest_place) / 2);
    view.width.push_back(highest_place - lowest_place);
  }
  view.chance_middle = expected_places(answers, view, losses);
  view.chance_width = view.width;
  return view;
}

// Pairs answered under two criteria that weigh as much as the belief, before any answer,
// that the criteria are unrelated.
constexpr double kAgreementPrior = 50;

// The normal score of each of n places (0 the best): the standard normal quantile of
// 1 - (place + 0.5) / n, found by bisection.
std::vector<double> normal_scores(std::size_t n) {
  std::vector<double> score(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double share = 1.0 - (static_cast<double>(k) + 0.5) / static_cast<double>(n);
    double low = -10, high = 10;
    for (int step = 0; step < 50; ++step) {
      const double mid = (low + high) / 2;
      (0.5 * std::erfc(-mid / std::sqrt(2.0)) < share ? low : high) = mid;
    }
    score[k] = (low + high) / 2;
  }
  return score;
}

// Each task's mean normal score over its open places under one criterion (prefix: running
// sums of the scores by place).
std::vector<double> mean_scores(const BestCritView& view, const std::vector<double>& prefix) {
  std::vector<double> mean(view.middle.size());
  for (std::size_t t = 0; t < mean.size(); ++t) {
    const auto first = static_cast<std::size_t>(std::lround(view.middle[t] - view.width[t] / 2));
    const auto last = static_cast<std::size_t>(std::lround(view.middle[t] + view.width[t] / 2));
    mean[t] = (prefix[last + 1] - prefix[first]) / static_cast<double>(last - first + 1);
  }
  return mean;
}

// Moves one criterion's chance middles and widths toward what the other criteria say: the
// criteria's normal scores are taken as correlated by `agreement`, so a task's score under
// this criterion is expected near `slope` times its mean score under the others, with
// `spread` left; that belief, narrowed to the task's open places, moves its expected place
// by as much as it moves the middle of those places, and gives how widely it spreads. With
// agreement 0 every open place is as likely as any other, and nothing moves.
void blend_view(BestCritView& view, const std::vector<double>& score,
                const std::vector<double>& others_mean, double slope, double spread) {
  for (std::size_t t = 0; t < view.middle.size(); ++t) {
    const auto first = static_cast<std::size_t>(std::lround(view.middle[t] - view.width[t] / 2));
    const auto last = static_cast<std::size_t>(std::lround(view.middle[t] + view.width[t] / 2));
    if (last <= first) continue;
    const double expected = slope * others_mean[t];
    // The log of the belief against the even spread of places every normal score stands
    // for; the largest is taken off before exp, so that a sharp belief far from the open
    // places still leaves finite weights.
    auto log_odds = [&](std::size_t k) {
      const double z = score[k];
      return z * z / 2 - (z - expected) * (z - expected) / (2 * spread);
    };
    double top = log_odds(first);
    for (std::size_t k = first + 1; k <= last; ++k) top = std::max(top, log_odds(k));
    double total = 0, sum = 0, sum_squares = 0;
    for (std::size_t k = first; k <= last; ++k) {
      const double odds = std::exp(log_odds(k) - top);
      const double place = static_cast<double>(k - first);
      total += odds;
      sum += odds * place;
      sum_squares += odds * place * place;
    }
    const double mean = sum / total;
    const double variance = std::max(0.0, sum_squares / total - mean * mean);
    const double open = static_cast<double>(last - first + 1);
    const double even_variance = (open * open - 1) / 12;
    view.chance_middle[t] += static_cast<double>(first) + mean - view.middle[t];
    view.chance_width[t] = view.width[t] * std::sqrt(variance / even_variance);
  }
}

// Blends every criterion's chances with what the other criteria say of each task, as far
// as the criteria agree.
void blend_views(std::vector<BestCritView>& views, double agreement) {
  const std::size_t crits = views.size();
  if (agreement <= 0 || crits < 2) return;
  const std::size_t n = views.front().middle.size();
  const std::vector<double> score = normal_scores(n);
  std::vector<double> prefix(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + score[k];
  std::vector<std::vector<double>> mean(crits);
  for (std::size_t c = 0; c < crits; ++c) mean[c] = mean_scores(views[c], prefix);
  // The regression of one normal score on the mean of the others', each two correlated
  // by `agreement`.
  const double others = static_cast<double>(crits - 1);
  const double slope = agreement * others / (1 + (others - 1) * agreement);
  const double spread = 1 - agreement * slope;
  for (std::size_t c = 0; c < crits; ++c) {
    std::vector<double> others_mean(n, 0);
    for (std::size_t d = 0; d < crits; ++d) {
      if (d == c) continue;
      for (std::size_t t = 0; t < n; ++t) others_mean[t] += mean[d][t] / others;
    }
    blend_view(views[c], score, others_mean, slope, spread);
  }
}

std::vector<BestCritView> chance_views(const std::vector<CriterionAnswers>& answers,
                                       const std::vector<double>& weights) {
  std::vector<BestCritView> views;
  const std::size_t crits = std::min(answers.size(), weights.size());
  for (std::size_t c = 0; c < crits; ++c) views.push_back(best_view_of(answers[c], weights[c]));
  blend_views(views, BestGuide::agreement(answers));
  return views;
}

// Tasks in `extra` (plus `task` itself) that `mine` lacks.
std::size_t newly_gained(const BitMatrix& extra, std::size_t from, std::size_t task,
                         const BitMatrix& mine, std::size_t owner) {
  const BitMatrix::Word* add = extra.row(from);
  const BitMatrix::Word* have = mine.row(owner);
  std::size_t count = 0;
  for (std::size_t w = 0; w < extra.words(); ++w) {
    BitMatrix::Word bits = add[w];
    if (task / BitMatrix::kWordBits == w)
      bits |= BitMatrix::Word{1} << (task % BitMatrix::kWordBits);
    count += static_cast<std::size_t>(std::popcount(bits & ~have[w]));
  }
  return count;
}

// The chance that a is answered better than b: a normal guess from where the two are
// expected to stand (the chance middles) and the spread of their open places.
double best_chance_better(const BestCritView& view, std::size_t a, std::size_t b) {
  const double spread = pair_spread(view.chance_width, a, b);
  const double p =
      0.5 * std::erfc(-(view.chance_middle[b] - view.chance_middle[a]) / (spread * std::sqrt(2.0)));
  return std::clamp(p, 0.02, 0.98);
}

// The leader is the task with the best blend of lowest and highest possible score, leaning
// to the highest: a task that may still score high is tested early.
double lead_key(double lowest, double highest) { return 0.25 * lowest + 0.75 * highest; }

// The leader's gain reaches every contender at once, but the leader itself may change
// once contenders fall; counted in full it crowded out the questions that rule contenders
// out (the benchmark asked fewest questions from 0.3 to 0.4).
constexpr double kLeaderShare = 0.4;

// When another task turns out best, the leader itself has to be ruled out: its highest
// score must fall below that task's lowest. What it lacks for that counts at this share, as
// the leader is the task likeliest to be best (the benchmark asked about as few questions
// anywhere from 0.3 to 0.7, and more with none or at full weight).
constexpr double kLeaderOwnShare = 0.5;

class BestChooser {
 public:
  BestChooser(const std::vector<CriterionAnswers>& answers, const std::vector<double>& weights,
              const BestStanding& standing)
      : _n(answers.front().size()), _views(chance_views(answers, weights)) {
    std::vector<double> lowest(_n, 0), highest(_n, 0);
    for (const BestCritView& view : _views) {
      for (std::size_t t = 0; t < _n; ++t) {
        const double top = static_cast<double>(_n) - 1 - view.middle[t];
        lowest[t] += view.weight * (top - view.width[t] / 2);
        highest[t] += view.weight * (top + view.width[t] / 2);
      }
    }
    for (std::size_t t = 1; t < _n; ++t)
      if (lead_key(lowest[t], highest[t]) > lead_key(lowest[_leader], highest[_leader]))
        _leader = t;
    // One point of the overall score in these units (wins times weight).
    const double point = 0.01 * static_cast<double>(_n);
    _lacks.assign(_n, 0);
    _may_fall = BitMatrix(_n);  // row 0 only: the tasks whose highest is worth lowering
    for (std::size_t t = 0; t < _n; ++t) {
      if (t == _leader || !standing.may_be_best[t]) continue;
      _contender.push_back(t);
      _may_fall.set(0, t);
      _lacks[t] = std::max(0.0, highest[t] - lowest[_leader]) + point;
    }
    if (_contender.empty()) return;
    double others_lowest = 0;
    for (std::size_t t = 0; t < _n; ++t)
      if (t != _leader) others_lowest = std::max(others_lowest, lowest[t]);
    _may_fall.set(0, _leader);
    _lacks[_leader] = kLeaderOwnShare * (std::max(0.0, highest[_leader] - others_lowest) + point);
  }

  std::optional<BestQuestion> choose(const BestGuide::SetAside& set_aside) {
    for (std::size_t c = 0; c < _views.size(); ++c)
      for (std::size_t a = 0; a < _n; ++a)
        for (std::size_t b = a + 1; b < _n; ++b) consider(c, a, b, set_aside);
    if (_best) return _best;
    return _best_set_aside;
  }

 private:
  bool is_contender(std::size_t t) const { return t != _leader && may_fall(t); }
  bool may_fall(std::size_t t) const { return _may_fall.test(0, t); }

  // How much nearer a contender comes to being ruled out when what it lacks shrinks by
  // `by`: the cube favours the contenders that lack most, whose answers also bound the
  // others through transitivity.
  double shrink(std::size_t t, double by) const {
    const double before = _lacks[t];
    const double after = std::max(0.0, before - by);
    return before * before * before - after * after * after;
  }

  // What the answer "better over worse" under view brings: the leader (if at or above
  // `better`) gains the wins over `worse` and all below it; every contender (and the
  // leader) at or below `worse` gains the losses to `better` and all above it.
  double gain(const BestCritView& view, std::size_t better, std::size_t worse) const {
    double value = 0;
    if (better == _leader || view.below->test(_leader, better)) {
      const double raised = view.weight * static_cast<double>(newly_gained(
                                              *view.below, worse, worse, *view.below, _leader));
      for (std::size_t t : _contender) value += kLeaderShare * shrink(t, raised);
    }
    auto lower = [&](std::size_t t) {
      const double lowered = view.weight * static_cast<double>(newly_gained(view.above, better,
                                                                            better, view.above, t));
      value += shrink(t, lowered);
    };
    if (may_fall(worse)) lower(worse);
    const BitMatrix::Word* below = view.below->row(worse);
    const BitMatrix::Word* falling = _may_fall.row(0);
    for (std::size_t w = 0; w < _may_fall.words(); ++w) {
      for (BitMatrix::Word bits = below[w] & falling[w]; bits != 0; bits &= bits - 1)
        lower(w * BitMatrix::kWordBits + static_cast<std::size_t>(std::countr_zero(bits)));
    }
    return value;
  }

  void consider(std::size_t c, std::size_t a, std::size_t b, const BestGuide::SetAside& set_aside) {
    const BestCritView& view = _views[c];
    if (view.below->test(a, b) || view.below->test(b, a)) return;
    // A pair of two tasks that are neither leader nor contender may still be worth asking
    // (through transitivity), but never as a last resort.
    const bool holds_one = a == _leader || b == _leader || is_contender(a) || is_contender(b);
    const int times_aside = set_aside ? set_aside(c, a, b) : 0;
    if (times_aside > 1) return;
    const double p = best_chance_better(view, a, b);
    const double value = p * gain(view, a, b) + (1 - p) * gain(view, b, a);
    if (!holds_one && value <= 0) return;
    const bool aside = times_aside == 1;
    std::optional<BestQuestion>& slot = aside ? _best_set_aside : _best;
    double& best_value = aside ? _best_set_aside_value : _best_value;
    if (!slot || value > best_value) {
      slot = BestQuestion{c, a, b};
      best_value = value;
    }
  }

  std::size_t _n;
  std::vector<BestCritView> _views;
  std::size_t _leader = 0;
  std::vector<std::size_t> _contender;
  BitMatrix _may_fall;
  // Per contender: how far its highest is above the leader's lowest; the leader's own: how
  // far its highest is above the best lowest of the others, at its share.
  std::vector<double> _lacks;
  std::optional<BestQuestion> _best, _best_set_aside;
  double _best_value = 0, _best_set_aside_value = 0;
};

}  // namespace

double BestGuide::agreement(const std::vector<CriterionAnswers>& answers) {
  double same = 0, other = 0;
  for (std::size_t c = 0; c < answers.size(); ++c) {
    const BitMatrix& wins_c = answers[c].wins();
    for (std::size_t d = c + 1; d < answers.size(); ++d) {
      const BitMatrix& wins_d = answers[d].wins();
      const BitMatrix losses_d = wins_d.transposed();
      for (std::size_t t = 0; t < answers[c].size(); ++t) {
        same += static_cast<double>(wins_c.count_common(t, wins_d, t));
        other += static_cast<double>(wins_c.count_common(t, losses_d, t));
      }
    }
  }
  const double known = same + other;
  if (known == 0) return 0;
  const double tau = (same - other) / known;
  return std::max(0.0, tau * known / (known + kAgreementPrior));
}

double BestGuide::chance_better(const std::vector<CriterionAnswers>& answers, std::size_t crit,
                                std::size_t a, std::size_t b) {
  const std::vector<BestCritView> views =
      chance_views(answers, std::vector<double>(answers.size(), 1.0));
  return best_chance_better(views.at(crit), a, b);
}

std::optional<BestQuestion> BestGuide::next(const std::vector<CriterionAnswers>& answers,
                                            const std::vector<double>& weights,
                                            const BestStanding& standing,
                                            const SetAside& set_aside) {
  if (answers.empty() || weights.empty() || answers.front().size() < 2) return std::nullopt;
  if (!standing.best.empty() || standing.ranges.size() != answers.front().size() ||
      standing.may_be_best.size() != standing.ranges.size())
    return std::nullopt;
  return BestChooser(answers, weights, standing).choose(set_aside);
}

}  // namespace ordinex
