/*
 * Keeps tasks and their pairwise comparisons in step, and turns comparison wins and criteria
 * weights into whole-number scores. Adding and removing check their preconditions, then change the
 * task records, then the comparisons, within one change operation. Scores are computed afresh on
 * each call from the criteria and comparisons.
 */
#include "model_tasks.h"

#include "model_comparisons.h"
#include "model_criteria.h"
#include "model_support.h"
#include "svc_core.h"

namespace ordinex {

ModelTasks::ModelTasks(IdCounter& ids, ChangeSink& changes, const ModelCriteria& crits,
                       ModelComparisons& comps)
    : ModelCollection({"tasks", "next_task_id", "taskid", 't', "task"}, ids, changes),
      _crits(crits),
      _comps(comps) {}

std::pair<std::string, ModelTasks::Json> ModelTasks::add(const std::string& name) {
  _check_room();
  if (exists(name)) {
    svc_core::abort("add(): task name already exists: " + name + " " +
                    model_support::quoted_list(names()));
  }
  ChangeSink::Operation operation(_changes);
  Json record = empty_fields();
  record["name"] = name;
  const std::string taskid = _append(record);
  operation.changed();
  // Runs once the record is in place; finish() comes last so that the one reported change covers
  // both steps.
  _comps.add_task();
  operation.finish();
  return {taskid, record};
}

ModelTasks::Json ModelTasks::empty_fields() { return Json{{"name", ""}}; }

void ModelTasks::remove(const std::string& taskid) {
  if (!_find(taskid)) svc_core::abort("remove() tried to remove non-existent taskid: " + taskid);
  ChangeSink::Operation operation(_changes);
  _data.erase(taskid);
  operation.changed();
  _comps.remove_task();
  operation.finish();
}

std::string ModelTasks::name_for(const std::string& taskid) const {
  const Json* record = _find(taskid);
  if (!record) svc_core::abort("name_for(): taskid " + taskid + " does not exist");
  return (*record)["name"];
}

int ModelTasks::rank_for(const std::string& critid, const std::string& taskid) const {
  const double weight = _crits.rank(critid);
  const int wins = _comps.rank_count(critid, taskid);
  if (num() == 0) return 0;
  double v = weight * wins;
  v = v / num();
  return model_support::score_of(v);
}

int ModelTasks::rank_overall(const std::string& taskid) const {
  std::vector<double> weights;
  std::vector<int> wins;
  for (const std::string& critid : _crits.ids()) {
    // Both lists grow in the same pass, so index c means the same criterion in each.
    weights.push_back(_crits.rank(critid));
    wins.push_back(_comps.rank_count(critid, taskid));
  }
  return overall_for(weights, wins, num());
}

int ModelTasks::overall_for(const std::vector<double>& weights, const std::vector<int>& wins,
                            std::size_t num) {
  if (weights.empty() || num == 0) return 0;
  double sum = 0;
  // Adds in criteria order from 0, as the weight robustness Scorer does, because another order
  // could round differently. With weights 0.5 and 0.5, wins 3 and 1 and 4 tasks, the sum is 2, the
  // quotient 0.5 and the score 50.
  for (std::size_t c = 0; c < weights.size() && c < wins.size(); ++c) sum += wins[c] * weights[c];
  return model_support::score_of(sum / static_cast<double>(num));
}

}  // namespace ordinex
