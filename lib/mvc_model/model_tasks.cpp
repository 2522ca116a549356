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
  if (_crits.num() == 0 || num() == 0) return 0;
  double sum = 0;
  for (const std::string& critid : _crits.ids()) {
    sum += _comps.rank_count(critid, taskid) * _crits.rank(critid);
  }
  return model_support::score_of(sum / num());
}

}  // namespace ordinex
