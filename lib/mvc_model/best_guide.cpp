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
  std::vector<double> middle;        // expected number of tasks above
  std::vector<double> width;         // places still open
  double weight = 0;
};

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
  return view;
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

// The chance that a is answered better than b: from the middles of their open places and
// a spread of half what places spread evenly over them would give (the sharper guess asked
// fewer questions in the benchmark).
double best_chance_better(const BestCritView& view, std::size_t a, std::size_t b) {
  const double spread =
      0.5 *
      std::sqrt((view.width[a] * view.width[a] + view.width[b] * view.width[b]) / 12.0 + 0.25);
  const double p = 0.5 * std::erfc(-(view.middle[b] - view.middle[a]) / (spread * std::sqrt(2.0)));
  return std::clamp(p, 0.02, 0.98);
}

// The leader is the task with the best blend of lowest and highest possible score, leaning
// to the highest: a task that may still score high is tested early.
double lead_key(double lowest, double highest) { return 0.25 * lowest + 0.75 * highest; }

// The leader's gain reaches every contender at once, but the leader itself may change
// once contenders fall; counted in full it crowded out the questions that rule contenders
// out (the benchmark asked fewest questions near this share).
constexpr double kLeaderShare = 0.6;

// When another task turns out best, the leader itself has to be ruled out: its highest
// score must fall below that task's lowest. What it lacks for that counts at this share, as
// the leader is the task likeliest to be best (the benchmark asked about as few questions
// anywhere from 0.3 to 0.7, and more with none or at full weight).
constexpr double kLeaderOwnShare = 0.5;

class BestChooser {
 public:
  BestChooser(const std::vector<CriterionAnswers>& answers, const std::vector<double>& weights,
              const BestStanding& standing)
      : _n(answers.front().size()) {
    const std::size_t crits = std::min(answers.size(), weights.size());
    for (std::size_t c = 0; c < crits; ++c) _views.push_back(best_view_of(answers[c], weights[c]));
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
