#include "comparison_guide.h"

#include <algorithm>
#include <bit>
#include <deque>

namespace ordinex {

namespace {

// Checks a consistent person may be asked after placing a task into a chain of L tasks:
// the second task above the gap exists from gap 2 on, the second below up to gap L - 2.
int64_t checks_for(int64_t chain_length) {
  if (chain_length <= 1) return 0;
  return chain_length <= 3 ? 1 : 2;
}

}  // namespace

struct ComparisonGuide::Replay {
  std::vector<std::size_t> chain;  // best first
  std::optional<GuideQuestion> question;
  int64_t current_bound = 0;  // answers still needed to place the task asked about
};

uint64_t ComparisonGuide::key(std::size_t a, std::size_t b) {
  if (b < a) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(b);
}

int64_t ComparisonGuide::ceil_log2(int64_t k) {
  if (k <= 1) return 0;
  return 64 - std::countl_zero(static_cast<uint64_t>(k - 1));
}

int64_t ComparisonGuide::insertion_bound(int64_t chain_length) {
  return ceil_log2(chain_length + 1) + checks_for(chain_length);
}

void ComparisonGuide::begin(const CriterionAnswers& answers) {
  const std::size_t n = answers.size();
  _answered = BitMatrix(n);
  std::vector<int> decided(n, 0);
  for (std::size_t a = 0; a < n; ++a) {
    for (std::size_t b = 0; b < n; ++b) {
      if (a == b || !answers.decided(a, b)) continue;
      _answered.set(a, b);
      ++decided[a];
    }
  }
  // Tasks decided against many others first: their places cost no questions, and a new
  // task then meets a whole chain.
  _order.resize(n);
  for (std::size_t t = 0; t < n; ++t) _order[t] = t;
  std::stable_sort(_order.begin(), _order.end(),
                   [&](std::size_t a, std::size_t b) { return decided[a] > decided[b]; });
  _set_aside.clear();
  _redo.clear();
}

int ComparisonGuide::set_aside_count(std::size_t a, std::size_t b) const {
  const auto found = _set_aside.find(key(a, b));
  return found == _set_aside.end() ? 0 : found->second;
}

void ComparisonGuide::record_not_sure(std::size_t a, std::size_t b) {
  int& count = _set_aside[key(a, b)];
  count = std::min(count + 1, 2);
}

// Phase 1 asks no set-aside pair; phase 2 asks those set aside once.
bool ComparisonGuide::askable(const CriterionAnswers& answers, int phase, std::size_t a,
                              std::size_t b) const {
  if (answers.decided(a, b)) return false;
  return _set_aside.empty() || set_aside_count(a, b) < phase;
}

// A task still to be placed into a chain of `length`: nothing when the person answered all
// its pairs, only checks when all are decided, else a whole insertion.
int64_t ComparisonGuide::future_bound(const CriterionAnswers& answers, std::size_t task,
                                      int64_t length) const {
  if (fully_answered(answers, task)) return 0;
  for (std::size_t u = 0; u < answers.size(); ++u)
    if (u != task && !answers.decided(task, u)) return insertion_bound(length);
  return checks_for(length);
}

bool ComparisonGuide::fully_answered(const CriterionAnswers& answers, std::size_t task) const {
  for (std::size_t u = 0; u < answers.size(); ++u) {
    if (u != task && !(_answered.test(task, u) && answers.decided(task, u))) return false;
  }
  return true;
}

ComparisonGuide::Step ComparisonGuide::place(const CriterionAnswers& answers, int phase,
                                             std::size_t task, Replay& state) const {
  std::vector<std::size_t>& chain = state.chain;
  const auto length = static_cast<int64_t>(chain.size());
  std::size_t lo = 0, hi = chain.size();
  // A redo searches only the side that the disagreeing check pointed to, as long as that
  // answer still stands (an undo may have taken it back).
  const auto redo = _redo.find(task);
  bool redone = false;
  if (redo != _redo.end() && answers.decided(task, redo->second.pivot) &&
      answers.better(task, redo->second.pivot) == redo->second.task_better) {
    const auto pivot = std::find(chain.begin(), chain.end(), redo->second.pivot);
    if (pivot != chain.end()) {
      redone = true;
      const auto q = static_cast<std::size_t>(pivot - chain.begin());
      if (redo->second.task_better) {
        hi = q;
      } else {
        lo = q + 1;
      }
    }
  }
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    bool moved = false;
    // The middle task, or the nearest to it when that pair is set aside.
    for (std::size_t d = 0; !moved && !state.question; ++d) {
      const bool above_in = mid >= lo + d;
      const bool below_in = mid + d < hi;
      if (!above_in && !below_in) break;
      for (int side = 0; side < 2 && !moved && !state.question; ++side) {
        if (d == 0 && side == 1) break;
        if (side == 0 ? !below_in : !above_in) continue;
        const std::size_t m = side == 0 ? mid + d : mid - d;
        const std::size_t other = chain[m];
        if (answers.better(task, other)) {
          hi = m;
          moved = true;
        } else if (answers.better(other, task)) {
          lo = m + 1;
          moved = true;
        } else if (askable(answers, phase, task, other)) {
          state.question = GuideQuestion{task, other, false, false};
          state.current_bound =
              ceil_log2(static_cast<int64_t>(hi - lo + 1)) + (redone ? 0 : checks_for(length));
        }
      }
    }
    if (state.question) return Step::asked;
    if (!moved) return Step::stuck;
  }
  const std::size_t gap = lo;
  if (!redone) {
    std::vector<GuideQuestion> checks;
    auto consider = [&](std::size_t other, bool task_better) {
      if (_answered.test(task, other) || set_aside_count(task, other) >= phase) return;
      checks.push_back(GuideQuestion{task, other, true, task_better});
    };
    if (gap + 1 < chain.size()) consider(chain[gap + 1], true);
    if (gap >= 2) consider(chain[gap - 2], false);
    if (!checks.empty()) {
      state.question = checks.front();
      state.current_bound = static_cast<int64_t>(checks.size());
      return Step::asked;
    }
  }
  chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(gap), task);
  return Step::placed;
}

std::optional<GuideQuestion> ComparisonGuide::sweep(const CriterionAnswers& answers, int phase,
                                                    const std::vector<std::size_t>& line) const {
  for (std::size_t d = 1; d < line.size(); ++d) {
    for (std::size_t i = 0; i + d < line.size(); ++i) {
      if (askable(answers, phase, line[i], line[i + d]))
        return GuideQuestion{line[i], line[i + d], false, false};
    }
  }
  return std::nullopt;
}

// Undecided pairs that may still be asked: all of them, and those between tasks that are
// not waiting to be placed. One pass over the rows, a word at a time.
ComparisonGuide::OpenPairs ComparisonGuide::open_pairs(const CriterionAnswers& answers,
                                                       const std::vector<bool>& pending) const {
  constexpr std::size_t bits = BitMatrix::kWordBits;
  const std::size_t n = answers.size();
  const BitMatrix& wins = answers.wins();
  const BitMatrix losses = wins.transposed();
  std::vector<BitMatrix::Word> settled_mask(wins.words(), 0);
  for (std::size_t t = 0; t < n; ++t)
    if (!pending[t]) settled_mask[t / bits] |= BitMatrix::Word{1} << (t % bits);
  OpenPairs open;
  for (std::size_t a = 0; a < n; ++a) {
    const BitMatrix::Word* won = wins.row(a);
    const BitMatrix::Word* lost = losses.row(a);
    for (std::size_t w = a / bits; w < wins.words(); ++w) {
      BitMatrix::Word undecided = ~(won[w] | lost[w]);
      if (w == a / bits) {  // only the tasks after a
        const std::size_t shift = a % bits + 1;
        undecided &= shift == bits ? 0 : ~BitMatrix::Word{0} << shift;
      }
      if ((w + 1) * bits > n) undecided &= (BitMatrix::Word{1} << (n % bits)) - 1;
      if (undecided == 0) continue;
      if (!_set_aside.empty()) {
        // Pairs set aside twice are asked no more.
        for (BitMatrix::Word left = undecided; left != 0; left &= left - 1) {
          const std::size_t b = w * bits + static_cast<std::size_t>(std::countr_zero(left));
          if (set_aside_count(a, b) >= 2) undecided &= ~(BitMatrix::Word{1} << (b % bits));
        }
      }
      open.all += std::popcount(undecided);
      if (!pending[a]) open.settled += std::popcount(undecided & settled_mask[w]);
    }
  }
  return open;
}

ComparisonGuide::Replay ComparisonGuide::replay(const CriterionAnswers& answers, int phase) const {
  Replay state;
  std::vector<std::size_t> queue = _order;
  std::vector<std::size_t> stuck;
  const std::size_t first_pass = queue.size();
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // The first pass asks no set-aside pair, so the chain it builds is the same in both
    // phases; set-aside pairs may be asked when a task is tried again.
    const Step step = place(answers, i < first_pass ? 1 : phase, queue[i], state);
    if (step == Step::stuck) {
      // Tried again once after the others, when the chain is longer.
      if (i < first_pass) {
        const std::size_t again = queue[i];
        queue.push_back(again);
      } else {
        stuck.push_back(queue[i]);
      }
      continue;
    }
    if (step != Step::asked) continue;
    std::vector<bool> pending(answers.size(), false);
    int64_t future = 0;
    auto length = static_cast<int64_t>(state.chain.size()) + 1;
    for (std::size_t j = i; j < queue.size(); ++j) {
      if (pending[queue[j]]) continue;
      pending[queue[j]] = true;
      if (j == i) continue;
      future += future_bound(answers, queue[j], length);
      ++length;
    }
    const auto waiting = static_cast<int64_t>(std::count(pending.begin(), pending.end(), true));
    const OpenPairs open = open_pairs(answers, pending);
    // Every question decides an undecided pair or is one of a task's two checks.
    state.current_bound =
        std::min(state.current_bound + future + open.settled, open.all + 2 * waiting);
    return state;
  }
  std::vector<std::size_t> line = state.chain;
  line.insert(line.end(), stuck.begin(), stuck.end());
  state.question = sweep(answers, phase, line);
  if (state.question)
    state.current_bound = open_pairs(answers, std::vector<bool>(answers.size(), false)).all;
  return state;
}

GuideStatus ComparisonGuide::status(const CriterionAnswers& answers) const {
  GuideStatus status;
  if (answers.size() != _order.size()) return status;  // not begun over these tasks
  for (std::size_t a = 0; a < answers.size(); ++a)
    for (std::size_t b = a + 1; b < answers.size(); ++b)
      if (!answers.decided(a, b)) ++status.undecided;
  for (int phase = 1; phase <= 2; ++phase) {
    Replay state = replay(answers, phase);
    if (state.question) {
      status.question = state.question;
      status.bound = state.current_bound;
      break;
    }
  }
  return status;
}

std::vector<std::pair<std::size_t, std::size_t>> ComparisonGuide::record_answer(
    const CriterionAnswers& before, std::size_t better, std::size_t worse) {
  std::vector<std::pair<std::size_t, std::size_t>> forget;
  if (before.size() != _order.size() || better >= before.size() || worse >= before.size())
    return forget;
  const GuideStatus asked = status(before);
  if (asked.question && asked.question->check &&
      key(asked.question->task, asked.question->other) == key(better, worse)) {
    const GuideQuestion& check = *asked.question;
    const bool task_better = better == check.task;
    if (task_better != check.expect_task_better) {
      _redo[check.task] = Redo{check.other, task_better};
      for (std::size_t u = 0; u < before.size(); ++u) {
        if (u == check.task || u == check.other) continue;
        if (before.decided(check.task, u) && !_answered.test(check.task, u))
          forget.emplace_back(check.task, u);
      }
    }
  }
  _answered.set(better, worse);
  _answered.set(worse, better);
  return forget;
}

std::vector<std::size_t> ComparisonGuide::chain_between(const CriterionAnswers& answers,
                                                        std::size_t from, std::size_t to) {
  const std::size_t n = answers.size();
  if (from >= n || to >= n || from == to) return {};
  std::vector<std::size_t> previous(n, n);
  std::deque<std::size_t> open{from};
  previous[from] = from;
  while (!open.empty() && previous[to] == n) {
    const std::size_t u = open.front();
    open.pop_front();
    for (std::size_t v = 0; v < n; ++v) {
      if (previous[v] != n || !answers.better(u, v) || (u == from && v == to)) continue;
      previous[v] = u;
      open.push_back(v);
    }
  }
  if (previous[to] == n) return {};
  std::vector<std::size_t> path{to};
  while (path.back() != from) path.push_back(previous[path.back()]);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace ordinex
