/*
 * Turns edits of one criterion's pairs into single stored changes that can be undone. An edit is
 * worked out as a list of pairs with their results before and after, written to the model in one
 * call through _store(), and then recorded in the history; undo and redo write one side of such a
 * list back without recording it again. Reads go through answers(), which keeps a copy of the last
 * criterion read, and _store() updates that copy and its triad count in place. Methods that use
 * the history call _check_shape() first, so that no step outlives the set of pairs it was written
 * for.
 */
#include "comparison_editor.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "circular_triads.h"
#include "comparison_guide.h"
#include "model_parts.h"
#include "model_support.h"
#include "transitive_inference.h"

namespace ordinex {

namespace {
using Results = std::vector<ComparisonEditor::StoredResult>;
}  // namespace

// Keeps a reference to the model, which must outlive the editor.
ComparisonEditor::ComparisonEditor(ModelParts& model)
    : _model(model), _shape_version(model.comps.shape_version()) {}

// Const because can_undo() and can_redo() need it too; the history and the version it changes are
// mutable. The kept answers are not dropped here, since answers() decides for itself whether they
// still hold.
void ComparisonEditor::_check_shape() const {
  if (_model.comps.shape_version() == _shape_version) return;
  _history.clear();
  _shape_version = _model.comps.shape_version();
}

bool ComparisonEditor::answer(const std::string& critid, const std::string& leftid,
                              const std::string& rightid, std::optional<int> result) {
  _check_shape();
  const std::string compid = model_support::compid_of(leftid, rightid);
  // With leftid "t2", rightid "t1" and result 1 (t2 better), the stored value is 0. The comparison
  // with before must use this turned value, and none stays none.
  std::optional<int> stored = result;
  if (result && rightid < leftid) stored = 1 - *result;  // the map holds it from rightid
  const std::optional<int> before = _model.comps.result_of(critid, compid);
  if (before == stored) return false;
  _store(critid, {{compid, stored}});
  _history.record(critid, {{compid, before, stored}});
  return true;
}

namespace {

// The changes of one step, each pair once, in the order first touched.
class StepBuilder {
 public:
  // A pair touched again keeps its first before and takes the newest after, so undo returns to the
  // state ahead of the whole step, not to one in the middle of it.
  void change(const std::string& compid, std::optional<int> before, std::optional<int> after) {
    // The size is read before the push below, so the index holds the position the new change will
    // get.
    const auto [found, added] = _index.emplace(compid, _step.size());
    if (added) {
      _step.push_back({compid, before, after});
    } else {
      _step[found->second].after = after;
    }
  }
  // The changes that leave a pair different from before.
  ComparisonStep take() {
    // Moves the changes out, so the builder is used up after one call.
    ComparisonStep out;
    for (ComparisonChange& change : _step)
      if (change.before != change.after) out.push_back(std::move(change));
    return out;
  }

 private:
  ComparisonStep _step;
  std::unordered_map<std::string, std::size_t> _index;
};

// The circular triads through the answer better > worse: the tasks c with worse > c > better.
int64_t triads_through(const CriterionAnswers& answers, std::size_t better, std::size_t worse) {
  // Does not read the result of the pair itself, only the two other sides of each possible triad,
  // so it can be asked for an answer that is about to go or one just set.
  int64_t count = 0;
  for (std::size_t c = 0; c < answers.size(); ++c)
    if (answers.better(worse, c) && answers.better(c, better)) ++count;
  return count;
}

// A change of one pair changes only the triads through that pair: those through its old
// answer go, those through its new one come.
int64_t set_pair_counting_triads(CriterionAnswers& answers, std::size_t a, std::size_t b,
                                 const std::optional<std::size_t>& better) {
  // The old answer has to be read before it is overwritten below. With b > c and c > a, turning a
  // > b into b > a gives -1: the triad through c goes, and the new answer would need a > c and c >
  // b to form one.
  int64_t change = 0;
  if (answers.better(a, b)) change -= triads_through(answers, a, b);
  if (answers.better(b, a)) change -= triads_through(answers, b, a);
  if (!better) {
    answers.set_undecided(a, b);
    return change;
  }
  const std::size_t worse = *better == a ? b : a;
  answers.set_better(*better, worse);
  return change + triads_through(answers, *better, worse);
}

// Gives the result in the form the map stores, so that a step can compare before with after and
// undo can write before straight back.
std::optional<int> result_in(const CriterionAnswers& answers, std::size_t a, std::size_t b) {
  if (!answers.decided(a, b)) return std::nullopt;
  return answers.result_for_win(answers.better(a, b) ? a : b, answers.better(a, b) ? b : a);
}

}  // namespace

AnswerReport ComparisonEditor::answer_and_fill(const std::string& critid, const std::string& leftid,
                                               const std::string& rightid,
                                               std::optional<int> result,
                                               const std::vector<std::string>& forget) {
  _check_shape();
  return answer_and_fill(critid, answers(critid), leftid, rightid, result, forget);
}

// given is a working copy: the answer and the forgotten pairs are applied to it, and the model is
// written once at the end. It must match the stored results, because the before values that undo
// restores are read from it.
AnswerReport ComparisonEditor::answer_and_fill(const std::string& critid, CriterionAnswers given,
                                               const std::string& leftid,
                                               const std::string& rightid,
                                               std::optional<int> result,
                                               const std::vector<std::string>& forget) {
  _check_shape();
  CriterionAnswers::TaskNumbers index;
  for (std::size_t i = 0; i < given.size(); ++i) index.emplace(given.taskid(i), i);
  AnswerReport report;
  const auto left = index.find(leftid);
  const auto right = index.find(rightid);
  // An unknown task or a pair of a task with itself leaves the model and the history untouched.
  if (left == index.end() || right == index.end() || left->second == right->second) return report;
  const std::size_t a = left->second, b = right->second;
  StepBuilder step;
  const std::optional<int> before = result_in(given, a, b);
  if (result) {
    const std::size_t better = *result == 1 ? a : b;
    const std::size_t worse = *result == 1 ? b : a;
    step.change(given.compid(a, b), before, given.result_for_win(better, worse));
    given.set_better(better, worse);
    // Searched while the pairs of forget still hold their results, so the chain may run through
    // them. With b > c and c > a stored, the answer a > b reports b, c, a.
    for (std::size_t task : ComparisonGuide::chain_between(given, worse, better))
      report.conflict.push_back(given.taskid(task));
  } else {
    step.change(given.compid(a, b), before, std::nullopt);
    given.set_undecided(a, b);
  }
  // Has to come before the inference below, so that nothing is implied by an answer being
  // forgotten. Identifiers that name no pair of known tasks are skipped.
  for (const std::string& compid : forget) {
    const auto pair = CriterionAnswers::pair_of(compid, index);
    if (!pair) continue;
    step.change(compid, result_in(given, pair->first, pair->second), std::nullopt);
    given.set_undecided(pair->first, pair->second);
  }
  std::vector<std::string> filled;
  // A pair made undecided stays so: filling would at once decide it again.
  const std::vector<ImpliedAnswer> implied_answers =
      result ? TransitiveInference::implied(given) : std::vector<ImpliedAnswer>{};
  // The before given here is none because implied pairs are undecided in given. For a pair
  // forgotten just above, the step builder keeps the result it really had.
  for (const ImpliedAnswer& implied : implied_answers) {
    filled.push_back(given.compid(implied.better, implied.worse));
    step.change(filled.back(), std::nullopt, given.result_for_win(implied.better, implied.worse));
  }
  ComparisonStep changes = step.take();
  // The report may still carry a conflict here: repeating a stored answer that contradicts others
  // changes nothing but names the chain.
  if (changes.empty()) return report;
  Results results;
  results.reserve(changes.size());
  // Collected before changes is moved into the history below.
  std::unordered_map<std::string, bool> in_step;
  for (const ComparisonChange& change : changes) {
    results.emplace_back(change.compid, change.after);
    in_step.emplace(change.compid, true);
  }
  report.changed = true;
  // A pair forgotten and then implied with its old result, say 1 to none to 1, has dropped out of
  // the step and is not counted as filled.
  for (const std::string& compid : filled) report.filled += in_step.count(compid) ? 1 : 0;
  _store(critid, std::move(results));
  _history.record(critid, std::move(changes));
  return report;
}

int ComparisonEditor::fill_implied(const std::string& critid) {
  _check_shape();
  const CriterionAnswers given = answers(critid);
  Results results;
  ComparisonStep step;
  for (const ImpliedAnswer& implied : TransitiveInference::implied(given)) {
    const std::string compid = given.compid(implied.better, implied.worse);
    const int stored = given.result_for_win(implied.better, implied.worse);
    results.emplace_back(compid, stored);
    step.push_back({compid, std::nullopt, stored});
  }
  // Returning here avoids an empty store and an undo step that would do nothing.
  if (results.empty()) return 0;
  // Taken before results is moved away.
  const auto count = static_cast<int>(results.size());
  _store(critid, std::move(results));
  _history.record(critid, std::move(step));
  return count;
}

bool ComparisonEditor::undo(const std::string& critid) {
  _check_shape();
  return _replay(critid, _history.take_undo(critid), false);
}

bool ComparisonEditor::redo(const std::string& critid) {
  _check_shape();
  return _replay(critid, _history.take_redo(critid), true);
}

// Writes the stored side of each change without working anything out again: for a change from none
// to 1, undo writes none and redo writes 1. Filled and forgotten pairs return together with the
// answer, as they are in the same step.
bool ComparisonEditor::_replay(const std::string& critid, const std::optional<ComparisonStep>& step,
                               bool forward) {
  if (!step) return false;
  Results results;
  results.reserve(step->size());
  for (const ComparisonChange& change : *step) {
    results.emplace_back(change.compid, forward ? change.after : change.before);
  }
  _store(critid, std::move(results));
  return true;
}

std::optional<std::string> ComparisonEditor::undo_step(const std::string& critid) {
  _check_shape();
  const std::optional<ComparisonStep> step = _history.take_undo(critid);
  // The replay runs first, and the step is looked into only when there was one. Its first change
  // is the answered pair if that pair changed; if the answer only repeated the stored result, it
  // is the first forgotten or filled pair instead.
  if (!_replay(critid, step, false) || step->empty()) return std::nullopt;
  return step->front().compid;
}

std::optional<std::string> ComparisonEditor::redo_step(const std::string& critid) {
  _check_shape();
  const std::optional<ComparisonStep> step = _history.take_redo(critid);
  if (!_replay(critid, step, true) || step->empty()) return std::nullopt;
  return step->front().compid;
}

bool ComparisonEditor::can_undo(const std::string& critid) const {
  _check_shape();
  return _history.can_undo(critid);
}

bool ComparisonEditor::can_redo(const std::string& critid) const {
  _check_shape();
  return _history.can_redo(critid);
}

CompareProgress ComparisonEditor::progress(const std::string& critid) const {
  const auto [undecided, decided] = _model.comps.comps_are_done(critid);
  // comps_are_done() gives the undecided count first: 3 undecided and 7 decided become 7 of 10.
  return {decided, undecided + decided};
}

CompareConsistency ComparisonEditor::consistency(const std::string& critid) const {
  const CriterionAnswers given = answers(critid);
  CompareConsistency result;
  result.tasks = given.size();
  AnswersCache& cache = _answers_cache;  // answers() left it up to date
  // The full count is made once per reading of the answers; after that _store() keeps it current
  // or clears it. The call to answers() above must come first, since it clears a count that
  // belongs to older answers.
  if (!cache.triads) cache.triads = CircularTriads::count(given);
  result.triads = *cache.triads;
  result.max_triads = CircularTriads::max_count(given.size());
  result.zeta = CircularTriads::zeta(given.size(), result.triads);
  return result;
}

std::optional<TriadPair> ComparisonEditor::triad_pair(const std::string& critid,
                                                      std::size_t from) const {
  const CriterionAnswers given = answers(critid);
  const std::optional<Triad> triad = CircularTriads::find(given, from);
  if (!triad) return std::nullopt;
  TriadPair pair;
  // Offers the side a > b of the triad; next then moves past a, so repeated calls go from one
  // first task to another, not through all triads of the same task.
  pair.compid = given.compid(triad->a, triad->b);
  pair.taskids = {given.taskid(triad->a), given.taskid(triad->b), given.taskid(triad->c)};
  pair.next = triad->a + 1;
  return pair;
}

CriterionAnswers ComparisonEditor::answers(const std::string& critid) const {
  AnswersCache& cache = _answers_cache;
  const uint64_t version = _model.comps.results_version();
  // Below two tasks, a task added or removed changes no pair and so no version.
  const auto tasks = static_cast<std::size_t>(_model.tasks.num());
  // The version covers results of other criteria too, so a change there also leads to a new
  // reading. With a single task, replacing it alters neither the count nor the version, which is
  // why fewer than two tasks are read each time.
  if (!cache.answers || cache.critid != critid || cache.results_version != version ||
      cache.answers->size() != tasks || tasks < 2) {
    const std::vector<std::string> taskids = _model.tasks.ids();
    cache.answers = CriterionAnswers::from_map(taskids, _model.comps.comps_for_crit(critid));
    cache.task_numbers.clear();
    // Numbers the tasks as the kept answers do, so that _store() can find a changed pair's row
    // without asking the model.
    for (std::size_t i = 0; i < taskids.size(); ++i) cache.task_numbers.emplace(taskids[i], i);
    cache.triads.reset();
    cache.critid = critid;
    cache.results_version = version;
  }
  // Returns a copy, which callers such as answer_and_fill() may alter without disturbing the kept
  // answers.
  return *cache.answers;
}

// The kept answers follow the stored results as reading the map again would: a pair
// naming an unknown task is left out, 1 means the left task better, 0 the right one. The
// count of circular triads follows them while few pairs change; after a larger step it is
// counted again when asked.
void ComparisonEditor::_store(const std::string& critid, Results results) {
  const uint64_t before = _model.comps.results_version();
  _model.comps.set_results(critid, results);
  const uint64_t after = _model.comps.results_version();
  AnswersCache& cache = _answers_cache;
  // The kept answers are updated only if they were current just before this store and it was the
  // single change since. Otherwise they keep their old version number, and answers() reads them
  // again.
  if (cache.answers && cache.critid == critid && cache.results_version == before &&
      after == before + 1) {
    constexpr std::size_t kTriadsFollowed = 64;  // pairs changed, each costing one pass
    if (results.size() > kTriadsFollowed) cache.triads.reset();
    // Each pair is applied to the answers as the pairs before it left them, so the changes in the
    // count add up correctly even when two changed pairs belong to the same triad.
    for (const auto& [compid, result] : results) {
      const auto pair = CriterionAnswers::pair_of(compid, cache.task_numbers);
      if (!pair) continue;
      const auto [left, right] = *pair;
      std::optional<std::size_t> better;
      if (result) better = *result == 1 ? left : right;
      const int64_t change = set_pair_counting_triads(*cache.answers, left, right, better);
      if (cache.triads) *cache.triads += change;
    }
    cache.results_version = after;
  }
  // Comes last because it moves results, which the loop above reads.
  _last_store = LastStore{critid, before, after, std::move(results)};
}

// If the last store took the version from 7 to 8, a reader at 7 gets its results while the model
// is still at 8. A reader at 6, or any reader once the model is at 9, gets none.
std::optional<std::vector<ComparisonEditor::StoredResult>> ComparisonEditor::stored_since(
    const std::string& critid, uint64_t version) const {
  if (_last_store.critid != critid || _last_store.before != version ||
      _model.comps.results_version() != _last_store.after)
    return std::nullopt;
  return _last_store.results;
}

}  // namespace ordinex
