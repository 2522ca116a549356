#include "mvc_model/comparison_editor.h"

#include <utility>
#include <vector>

#include "model.h"
#include "mvc_model/circular_triads.h"
#include "mvc_model/model_support.h"
#include "mvc_model/transitive_inference.h"

namespace ordinex {

namespace {
using Results = std::vector<std::pair<std::string, std::optional<int>>>;
}  // namespace

ComparisonEditor::ComparisonEditor(Model& model)
    : _model(model), _shape_version(model.comps.shape_version()) {}

void ComparisonEditor::_check_shape() const {
  if (_model.comps.shape_version() == _shape_version) return;
  _history.clear();
  _shape_version = _model.comps.shape_version();
}

bool ComparisonEditor::answer(const std::string& critid, const std::string& leftid,
                              const std::string& rightid, std::optional<int> result) {
  _check_shape();
  const std::string compid = model_support::compid_of(leftid, rightid);
  std::optional<int> stored = result;
  if (result && rightid < leftid) stored = 1 - *result;  // the map holds it from rightid
  const std::optional<int> before = _model.comps.result_of(critid, compid);
  if (before == stored) return false;
  _model.comps.set_results(critid, {{compid, stored}});
  _history.record(critid, {{compid, before, stored}});
  return true;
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
  if (results.empty()) return 0;
  _model.comps.set_results(critid, results);
  _history.record(critid, std::move(step));
  return static_cast<int>(results.size());
}

bool ComparisonEditor::undo(const std::string& critid) {
  _check_shape();
  return _replay(critid, _history.take_undo(critid), false);
}

bool ComparisonEditor::redo(const std::string& critid) {
  _check_shape();
  return _replay(critid, _history.take_redo(critid), true);
}

bool ComparisonEditor::_replay(const std::string& critid, const std::optional<ComparisonStep>& step,
                               bool forward) {
  if (!step) return false;
  Results results;
  results.reserve(step->size());
  for (const ComparisonChange& change : *step) {
    results.emplace_back(change.compid, forward ? change.after : change.before);
  }
  _model.comps.set_results(critid, results);
  return true;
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
  return {decided, undecided + decided};
}

CompareConsistency ComparisonEditor::consistency(const std::string& critid) const {
  const CriterionAnswers given = answers(critid);
  CompareConsistency result;
  result.tasks = given.size();
  result.triads = CircularTriads::count(given);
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
  pair.compid = given.compid(triad->a, triad->b);
  pair.taskids = {given.taskid(triad->a), given.taskid(triad->b), given.taskid(triad->c)};
  pair.next = triad->a + 1;
  return pair;
}

CriterionAnswers ComparisonEditor::answers(const std::string& critid) const {
  return CriterionAnswers::from_map(_model.tasks.ids(), _model.comps.comps_for_crit(critid));
}

}  // namespace ordinex
