/*
 * Runs a question-and-answer sitting over several criteria at once from a private snapshot of
 * their answers. begin() builds one CriterionSitting per criterion, with vectors beside it that
 * are indexed by the criterion's place in _critids. status(), answer(), not_sure(), undo() and
 * redo() first go through _follow_model(), which starts again if the model moved. status() then
 * judges the snapshot, while answer(), undo() and redo() write through a sitting, read that one
 * criterion again and adopt the new results version.
 */
#include "find_best.h"

#include <algorithm>

#include "best_guide.h"
#include "feedback_arcs.h"
#include "model_parts.h"
#include "transitive_inference.h"

namespace ordinex {

FindBest::FindBest(ModelParts& model) : _model(model), _editor(model) {}

void FindBest::begin() {
  _critids = _model.crits.ids();
  _sittings.clear();
  for (const std::string& critid : _critids) {
    _sittings.push_back(std::make_unique<CriterionSitting>(_model, _editor));
    _sittings.back()->begin(critid);
  }
  // _read() writes into _answers and _cyclic by index, so both need their full size before the
  // loop.
  _answers.assign(_critids.size(), CriterionAnswers());
  _cyclic.assign(_critids.size(), false);
  for (std::size_t c = 0; c < _critids.size(); ++c) _read(c);
  _set_aside.clear();
  _undo.clear();
  _redo.clear();
  _shape_version = _model.comps.shape_version();
  _results_version = _model.comps.results_version();
}

// Anything changed outside the sitting (tasks, criteria, answers) starts it again, since
// its steps may no longer undo cleanly; a weight change only moves the scores, which are
// computed afresh every time.
void FindBest::_follow_model() {
  if (_model.comps.shape_version() != _shape_version ||
      _model.comps.results_version() != _results_version || _model.crits.ids() != _critids ||
      _sittings.size() != _critids.size())
    begin();
}

// The cycle test has to see the stored answers alone, so it runs before the implied ones go in.
// These are added to the local copy that becomes the snapshot; nothing is written to the model
// here.
void FindBest::_read(std::size_t crit) {
  CriterionAnswers answers = _editor.answers(_critids[crit]);
  _cyclic[crit] = !FeedbackArcs::cyclic_groups(answers.wins()).empty();
  for (const ImpliedAnswer& implied : TransitiveInference::implied(answers))
    answers.set_better(implied.better, implied.worse);
  _answers[crit] = std::move(answers);
}

std::optional<std::size_t> FindBest::_crit_index(const std::string& critid) const {
  const auto found = std::find(_critids.begin(), _critids.end(), critid);
  if (found == _critids.end()) return std::nullopt;
  return static_cast<std::size_t>(found - _critids.begin());
}

// One number per unordered pair: the criterion from bit 42 up, the smaller task index from bit 21,
// the larger one below. Criterion 1 with tasks 5 and 3 gives 2^42 + 3 * 2^21 + 5, the same as with
// 3 and 5. Task indexes must stay below 2^21, or the fields would overlap.
uint64_t FindBest::_key(std::size_t crit, std::size_t a, std::size_t b) {
  return (uint64_t{crit} << 42) | (uint64_t{std::min(a, b)} << 21) | uint64_t{std::max(a, b)};
}

// A slip to ask again: the compare screen's choice on the first criterion whose answers
// hold a cycle.
std::optional<BestAsk> FindBest::_reask() {
  for (std::size_t c = 0; c < _critids.size(); ++c) {
    if (!_cyclic[c]) continue;
    const SittingStatus guided = _sittings[c]->status();
    if (!guided.question || guided.question->kind != SittingQuestion::Kind::reask) continue;
    const SittingQuestion& q = *guided.question;
    if (_is_set_aside(c, q.leftid, q.rightid)) continue;  // "Not sure": the answer stands
    return BestAsk{_critids[c], q.leftid, q.rightid, true, q.betterid, q.worseid};
  }
  return std::nullopt;
}

// Stops at the first stage that applies: a question to ask again, then a settled best, then a new
// question. So a cycle is taken up before a winner is announced, and can_be_best and undecided are
// already filled in at each of these stages.
BestStatus FindBest::status() {
  _follow_model();
  BestStatus out;
  if (_critids.empty() || _model.tasks.num() < 2) return out;
  const std::vector<double> weights = BestBounds::weights(_model);
  const BestStanding standing = BestBounds::standing(_answers, weights);
  out.can_be_best = standing.can_be_best;
  out.undecided = standing.undecided;
  out.question = _reask();
  if (out.question) return out;
  // The best tasks are plain indexes, read here with the first criterion's order, so the criteria
  // must list the tasks alike.
  const CriterionAnswers& tasks = _answers.front();
  for (std::size_t t : standing.best) out.best.push_back(tasks.taskid(t));
  if (!out.best.empty()) return out;
  const auto times_aside = [this](std::size_t c, std::size_t a, std::size_t b) {
    const auto found = _set_aside.find(_key(c, a, b));
    return found == _set_aside.end() ? 0 : found->second;
  };
  const std::optional<BestQuestion> next =
      BestGuide::next(_answers, weights, standing, times_aside);
  if (!next) return out;
  const CriterionAnswers& answers = _answers[next->crit];
  const auto [leftid, rightid] = ModelComparisons::taskids_for(answers.compid(next->a, next->b));
  out.question = BestAsk{_critids[next->crit], leftid, rightid, false, "", ""};
  return out;
}

void FindBest::answer(const std::string& critid, const std::string& leftid,
                      const std::string& rightid, int result) {
  _follow_model();
  const std::optional<std::size_t> crit = _crit_index(critid);
  if (!crit) return;
  const AnswerReport report = _sittings[*crit]->answer(leftid, rightid, result);
  // An answer that changed nothing adds no step, so undo never meets an empty one and the steps
  // waiting for redo survive.
  if (report.changed) {
    _undo.push_back(critid);
    _redo.clear();
  }
  _read(*crit);
  // Without this the next call would take the sitting's own write for an outside change, and
  // begin() would wipe the history.
  _results_version = _model.comps.results_version();
}

std::optional<uint64_t> FindBest::_pair_key(std::size_t crit, const std::string& leftid,
                                            const std::string& rightid) const {
  const CriterionAnswers& answers = _answers[crit];
  std::optional<std::size_t> left, right;
  for (std::size_t t = 0; t < answers.size(); ++t) {
    if (answers.taskid(t) == leftid) left = t;
    if (answers.taskid(t) == rightid) right = t;
  }
  // An unknown task or the same task twice has no key: not_sure() then does nothing and
  // _is_set_aside() answers false.
  if (!left || !right || *left == *right) return std::nullopt;
  return _key(crit, *left, *right);
}

bool FindBest::_is_set_aside(std::size_t crit, const std::string& leftid,
                             const std::string& rightid) const {
  const std::optional<uint64_t> key = _pair_key(crit, leftid, rightid);
  return key && _set_aside.count(*key) > 0;
}

void FindBest::not_sure(const std::string& critid, const std::string& leftid,
                        const std::string& rightid) {
  _follow_model();
  const std::optional<std::size_t> crit = _crit_index(critid);
  if (!crit) return;
  if (const std::optional<uint64_t> key = _pair_key(*crit, leftid, rightid)) ++_set_aside[*key];
}

bool FindBest::undo() { return _step(_undo, _redo, &CriterionSitting::undo); }

bool FindBest::redo() { return _step(_redo, _undo, &CriterionSitting::redo); }

// Takes the newest step of `from` back or forth through its criterion's sitting and keeps
// it on `to` for the way back.
bool FindBest::_step(std::vector<std::string>& from, std::vector<std::string>& to,
                     std::optional<std::string> (CriterionSitting::*move)()) {
  _follow_model();
  // Tested only after _follow_model(), which may just have emptied both lists.
  if (from.empty()) return false;
  const std::string critid = from.back();
  from.pop_back();
  const std::optional<std::size_t> crit = _crit_index(critid);
  if (!crit || !((*_sittings[*crit]).*move)()) return false;
  to.push_back(critid);
  _read(*crit);
  _results_version = _model.comps.results_version();
  return true;
}

}  // namespace ordinex
