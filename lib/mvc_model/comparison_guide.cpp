#include "comparison_guide.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <tuple>

#include "feedback_arcs.h"
#include "transitive_inference.h"

namespace ordinex {

namespace {

// A person who has not slipped in this sitting is checked only where a bound carried the
// place through this many later answers: a slip one step before the end moves the task by
// one place at most half of the time, and checking every placement costs a consistent
// person about eight per cent more questions.
constexpr int kSteadySteps = 2;

// Checks a consistent person may be asked after placing a task into a chain of L tasks:
// the task beyond a bound exists from 3 tasks on.
int64_t checks_for(int64_t chain_length) { return chain_length >= 3 ? 1 : 0; }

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

std::size_t ComparisonGuide::pair_index(std::size_t a, std::size_t b) const {
  if (b < a) std::swap(a, b);
  return a * _order.size() + b;
}

int ComparisonGuide::checks_allowed() const { return _any_reasked ? 2 : 1; }

int ComparisonGuide::checks_done(std::size_t task) const {
  const auto found = _checked.find(task);
  return found == _checked.end() ? 0 : std::min(found->second, checks_allowed());
}

int64_t ComparisonGuide::placement_bound(int64_t chain_length) const {
  return ceil_log2(chain_length + 1) + (chain_length >= 3 ? checks_allowed() : 0);
}

void ComparisonGuide::begin(const CriterionAnswers& answers) {
  const std::size_t n = answers.size();
  _memory = Memory{answers.wins(), {}, 0};
  std::vector<int> decided(n, 0);
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b)
      if (a != b && answers.decided(a, b)) ++decided[a];
  // Tasks decided against many others first: their places cost no questions, and a new
  // task then meets a whole chain.
  _order.resize(n);
  for (std::size_t t = 0; t < n; ++t) _order[t] = t;
  std::stable_sort(_order.begin(), _order.end(),
                   [&](std::size_t a, std::size_t b) { return decided[a] > decided[b]; });
  _set_aside.clear();
  _reasked.assign(n * n, 0);
  _any_reasked = false;
  _confirmed.clear();
  _reasks_answered = 0;
  _checked.clear();
  _cap.reset();
  changed();
}

void ComparisonGuide::restore(Memory memory) {
  if (memory.said.size() == _order.size()) _memory = std::move(memory);
  _cap.reset();
  changed();
}

int ComparisonGuide::set_aside_count(std::size_t a, std::size_t b) const {
  const auto found = _set_aside.find(key(a, b));
  return found == _set_aside.end() ? 0 : found->second;
}

void ComparisonGuide::record_not_sure(std::size_t a, std::size_t b) {
  int& count = _set_aside[key(a, b)];
  count = std::min(count + 1, 2);
  _cap.reset();
  changed();
}

bool ComparisonGuide::said(const CriterionAnswers& answers, std::size_t a, std::size_t b) const {
  const BitMatrix& said = _memory.said;
  return (answers.better(a, b) && said.test(a, b)) || (answers.better(b, a) && said.test(b, a));
}

BitMatrix ComparisonGuide::person_answers(const CriterionAnswers& answers) const {
  BitMatrix person = answers.wins();
  for (std::size_t a = 0; a < person.size(); ++a) {
    BitMatrix::Word* row = person.row(a);
    const BitMatrix::Word* said = _memory.said.row(a);
    for (std::size_t w = 0; w < person.words(); ++w) row[w] &= said[w];
  }
  return person;
}

// Phase 1 asks no set-aside pair; phase 2 asks those set aside once.
bool ComparisonGuide::askable(const CriterionAnswers& answers, int phase, std::size_t a,
                              std::size_t b) const {
  if (answers.decided(a, b)) return false;
  return _set_aside.empty() || set_aside_count(a, b) < phase;
}

// A task still to be placed into a chain of `length`: nothing when the person answered all
// its pairs, only its check when all are decided, else a whole insertion.
int64_t ComparisonGuide::future_bound(const CriterionAnswers& answers, std::size_t task,
                                      int64_t length) const {
  if (fully_answered(answers, task)) return 0;
  for (std::size_t u = 0; u < answers.size(); ++u)
    if (u != task && !answers.decided(task, u)) return placement_bound(length);
  return length >= 3 ? checks_allowed() : 0;
}

bool ComparisonGuide::fully_answered(const CriterionAnswers& answers, std::size_t task) const {
  for (std::size_t u = 0; u < answers.size(); ++u)
    if (u != task && !said(answers, task, u)) return false;
  return true;
}

ComparisonGuide::Step ComparisonGuide::place(const CriterionAnswers& answers, int phase,
                                             std::size_t task, bool may_check,
                                             Replay& state) const {
  std::vector<std::size_t>& chain = state.chain;
  const auto length = static_cast<int64_t>(chain.size());
  std::size_t lo = 0, hi = chain.size();
  // The step of the search that last moved each bound; -1 while it is the chain's end.
  int step = 0, lo_step = -1, hi_step = -1;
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
          hi_step = step++;
          moved = true;
        } else if (answers.better(other, task)) {
          lo = m + 1;
          lo_step = step++;
          moved = true;
        } else if (askable(answers, phase, task, other)) {
          state.question = GuideQuestion{task, other, false, false, false};
          state.current_bound =
              ceil_log2(static_cast<int64_t>(hi - lo + 1)) + (length >= 3 ? checks_allowed() : 0);
        }
      }
    }
    if (state.question) return Step::asked;
    if (!moved) return Step::stuck;
  }
  const std::size_t gap = lo;
  // Both bounds are tasks: check beyond the one the search fixed first, when the place
  // rests on it through at least kSteadySteps later answers (every placement once a slip
  // has come up in this sitting).
  const int last = step - 1;
  const int steps_after = last - std::min(lo_step, hi_step);
  const bool careful = _any_reasked;
  const int needed = careful ? 1 : kSteadySteps;
  const int done = checks_done(task);
  if (may_check && lo_step >= 0 && hi_step >= 0 && done < checks_allowed() &&
      steps_after >= needed) {
    // The first check beyond the bound fixed first; once slips have come up, a second one
    // beyond the other bound, which finds a task of the chain out of its place.
    const bool above = (lo_step < hi_step) == (done == 0);
    std::optional<GuideQuestion> check;
    if (above && gap >= 2) {
      check = GuideQuestion{task, chain[gap - 2], true, false, false};
    } else if (!above && gap + 1 < chain.size()) {
      check = GuideQuestion{task, chain[gap + 1], true, true, false};
    }
    if (check && !said(answers, task, check->other) &&
        set_aside_count(task, check->other) < phase) {
      check->check = answers.decided(task, check->other);
      check->after_placement = true;
      state.question = check;
      state.current_bound = checks_allowed() - done;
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
        return GuideQuestion{line[i], line[i + d], false, false, false};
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

// Checks that may still come for tasks not waiting in the queue: a task that could not be
// placed may be placed once other answers decide its pairs, and then checked; with pairs
// set aside such a task may come before others later and move them, so each placed task not
// yet checked may be checked too (a check needs a chain of three before the task).
int64_t ComparisonGuide::later_checks(const CriterionAnswers& answers,
                                      const std::vector<std::size_t>& chain,
                                      const std::vector<std::size_t>& stuck) const {
  int64_t checks = 0;
  for (std::size_t task : stuck) checks += checks_allowed() - checks_done(task);
  if (!_set_aside.empty() && answers.size() >= 4) {
    for (std::size_t task : chain) checks += checks_allowed() - checks_done(task);
  }
  return checks;
}

ComparisonGuide::Replay ComparisonGuide::replay(const CriterionAnswers& answers, int phase) const {
  Replay state;
  std::vector<std::size_t> queue = _order;
  std::vector<std::size_t> stuck;
  const std::size_t first_pass = queue.size();
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // The first pass asks no set-aside pair, so the chain it builds is the same in both
    // phases; set-aside pairs may be asked when a task is tried again.
    const Step step = place(answers, i < first_pass ? 1 : phase, queue[i], i < first_pass, state);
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
    const int64_t later = later_checks(answers, state.chain, stuck);
    // Every question decides an undecided pair or is the check of a task still waiting.
    state.current_bound = std::min(state.current_bound + future + open.settled,
                                   open.all + waiting * checks_allowed()) +
                          later;
    return state;
  }
  std::vector<std::size_t> line = state.chain;
  line.insert(line.end(), stuck.begin(), stuck.end());
  state.question = sweep(answers, phase, line);
  if (state.question)
    state.current_bound = open_pairs(answers, std::vector<bool>(answers.size(), false)).all +
                          later_checks(answers, state.chain, stuck);
  return state;
}

int ComparisonGuide::times_reasked(std::size_t a, std::size_t b) const {
  return _reasked[pair_index(a, b)];
}

// The confirmed answers among the person's answers lead from task to task; each task that
// such a path leads back to itself is numbered by its group (tasks that reach each other),
// the others get -1. An answer better > worse of the person is confirmed only once; a path
// of confirmed answers from worse back to better exists exactly when both lie in one group,
// given that the answer itself is confirmed (the person never answered worse > better too).
std::vector<int> ComparisonGuide::confirmed_groups(const BitMatrix& person) const {
  const std::size_t n = person.size();
  std::vector<int> group_of(n, -1);
  if (_confirmed.empty()) return group_of;
  BitMatrix confirmed(n);
  for (const auto& entry : _confirmed) {
    const auto a = static_cast<std::size_t>(entry.first >> 32);
    const auto b = static_cast<std::size_t>(entry.first & 0xffffffffU);
    if (a >= n || b >= n) continue;
    if (person.test(a, b)) confirmed.set(a, b);
    if (person.test(b, a)) confirmed.set(b, a);
  }
  int number = 0;
  for (const auto& group : FeedbackArcs::cyclic_groups(confirmed)) {
    for (std::size_t task : group) group_of[task] = number;
    ++number;
  }
  return group_of;
}

// A confirmed answer (asked again once, repeated) may be asked a last time when it still
// closes a cycle whose other answers were all asked again and confirmed too: a slip
// repeated on its re-ask would otherwise stand, and the third answer decides by majority.
// Each answer is asked a last time at most once. better > worse is one of the person's
// answers; confirmed_group comes from confirmed_groups over those answers.
bool ComparisonGuide::may_ask_last_time(const std::vector<int>& confirmed_group, std::size_t better,
                                        std::size_t worse) const {
  if (times_reasked(better, worse) != 1 || !_confirmed.count(key(better, worse))) return false;
  return confirmed_group[better] >= 0 && confirmed_group[better] == confirmed_group[worse];
}

// The person's answers on cycles: the likeliest wrong one among those not yet re-asked;
// else a confirmed one that may be asked a last time.
ComparisonGuide::Reask ComparisonGuide::reask(const CriterionAnswers& answers) const {
  Reask found;
  const BitMatrix person = person_answers(answers);
  const auto groups = FeedbackArcs::cyclic_groups(person);
  if (groups.empty()) return found;
  const std::vector<int> confirmed_group = confirmed_groups(person);
  const uint64_t newest = _memory.answers_given;
  auto when = [&](std::size_t a, std::size_t b) -> uint64_t {
    const auto at = _memory.said_when.find(key(a, b));
    return at == _memory.said_when.end() ? 0 : at->second;
  };
  // Rank: not yet re-asked first, the most recent answer first but the newest last (it
  // usually only revealed the slip); then a last time, the answer blamed first first.
  std::optional<std::tuple<bool, bool, uint64_t, std::size_t, std::size_t>> best;
  for (const auto& group : groups) {
    const auto weight = [&](std::size_t better, std::size_t worse) -> int64_t {
      // An answer asked again is blamed only when no other explains the cycles.
      return times_reasked(better, worse) == 0 ? 1 : int64_t{1} << 20;
    };
    for (std::size_t a : group) {
      for (std::size_t b : group) {
        if (!person.test(a, b)) continue;
        if (times_reasked(a, b) == 0 || may_ask_last_time(confirmed_group, a, b)) ++found.due;
      }
    }
    for (const FeedbackArc& arc : FeedbackArcs::candidates(person, group, weight)) {
      const bool fresh = times_reasked(arc.better, arc.worse) == 0;
      if (!fresh && !may_ask_last_time(confirmed_group, arc.better, arc.worse)) continue;
      const uint64_t at =
          fresh ? when(arc.better, arc.worse) : ~_confirmed.at(key(arc.better, arc.worse));
      const auto rank =
          std::make_tuple(fresh, !fresh || at != newest || newest == 0, at, arc.better, arc.worse);
      if (!best || rank > *best) best = rank;
    }
  }
  if (best) {
    GuideQuestion question;
    question.task = std::get<3>(*best);
    question.other = std::get<4>(*best);
    question.reask = true;
    question.expect_task_better = true;
    found.question = question;
  }
  return found;
}

GuideStatus ComparisonGuide::fresh_status(const CriterionAnswers& answers) const {
  GuideStatus status;
  const std::size_t n = answers.size();
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n; ++b)
      if (!answers.decided(a, b)) ++status.undecided;
  const Reask due = reask(answers);
  if (due.question) {
    // Until the cycles are resolved the insertion's own count does not hold: every
    // undecided pair, two checks for every task and the answers on cycles.
    status.question = due.question;
    const int64_t open = open_pairs(answers, std::vector<bool>(n, false)).all;
    status.bound = due.due + open + 2 * static_cast<int64_t>(n);
    return status;
  }
  for (int phase = 1; phase <= 2; ++phase) {
    Replay state = replay(answers, phase);
    if (state.question) {
      status.question = state.question;
      status.bound = state.current_bound + due.due;
      break;
    }
  }
  return status;
}

GuideStatus ComparisonGuide::status(const CriterionAnswers& answers) const {
  if (answers.size() != _order.size()) return {};  // not begun over these tasks
  const BitMatrix& wins = answers.wins();
  const std::size_t words = wins.size() * wins.words();
  if (_last_status && _last_status->revision == _revision &&
      std::equal(wins.row(0), wins.row(0) + words, _last_status->wins.row(0)))
    return _last_status->status;
  GuideStatus status = fresh_status(answers);
  if (status.question) {
    if (_cap) status.bound = std::min(status.bound, *_cap);
    status.bound = std::max<int64_t>(status.bound, 1);
  }
  _last_status = LastStatus{_revision, wins, status};
  return status;
}

// The pairs only inference decided whose result no longer follows from the person's
// answers (or follows the other way). Such a pair is one the person left undecided, so
// it follows exactly when the order their answers imply holds it.
std::vector<std::pair<std::size_t, std::size_t>> ComparisonGuide::stale_inferences(
    const CriterionAnswers& after) const {
  constexpr std::size_t bits = BitMatrix::kWordBits;
  const BitMatrix person = person_answers(after);
  const BitMatrix follows = TransitiveInference::order(person);
  const BitMatrix& wins = after.wins();
  std::vector<std::pair<std::size_t, std::size_t>> stale;
  for (std::size_t a = 0; a < after.size(); ++a) {
    const BitMatrix::Word* won = wins.row(a);
    const BitMatrix::Word* said = person.row(a);
    const BitMatrix::Word* follow = follows.row(a);
    for (std::size_t w = 0; w < wins.words(); ++w) {
      for (BitMatrix::Word left = won[w] & ~said[w] & ~follow[w]; left != 0; left &= left - 1)
        stale.emplace_back(a, w * bits + static_cast<std::size_t>(std::countr_zero(left)));
    }
  }
  return stale;
}

std::vector<std::pair<std::size_t, std::size_t>> ComparisonGuide::record_answer(
    const CriterionAnswers& before, std::size_t better, std::size_t worse) {
  if (before.size() != _order.size() || better >= before.size() || worse >= before.size() ||
      better == worse)
    return {};
  const GuideStatus asked = status(before);
  const bool to_question =
      asked.question && key(asked.question->task, asked.question->other) == key(better, worse);
  changed();
  if (to_question && asked.question->reask) {
    uint8_t& times = _reasked[pair_index(better, worse)];
    times = static_cast<uint8_t>(std::min(times + 1, 255));
    _any_reasked = true;
    ++_reasks_answered;
    // Repeated: the stored answer is the one asked about.
    if (before.better(better, worse) && _memory.said.test(better, worse)) {
      _confirmed[key(better, worse)] = _reasks_answered;
    } else {
      _confirmed.erase(key(better, worse));
    }
  }
  if (to_question && asked.question->after_placement) ++_checked[asked.question->task];
  // Agrees: the same as stored, or nothing stored goes against it.
  const bool agrees = before.decided(better, worse) ? before.better(better, worse)
                                                    : chain_between(before, worse, better).empty();
  if (to_question && agrees) {
    _cap = asked.bound - 1;
  } else {
    _cap.reset();
  }
  _memory.said.reset(worse, better);
  _memory.said.set(better, worse);
  _memory.said_when[key(better, worse)] = ++_memory.answers_given;
  CriterionAnswers after = before;
  after.set_better(better, worse);
  return stale_inferences(after);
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
