#include "mvc_model/model_tasks.h"

#include "model.h"
#include "mvc_model/model_repair.h"
#include "mvc_model/model_support.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

namespace {

// Only the registry's core: abort and the logger.

}  // namespace

ModelTasks::ModelTasks(Model& model) : _model(model) {}

void ModelTasks::report_change() { _model.report_change(); }

void ModelTasks::new_() { _data = Json::object(); }

void ModelTasks::set(Json data) { _data = std::move(data); }

ModelTasks::Json* ModelTasks::_find(const std::string& taskid) {
  if (!_data.is_object()) return nullptr;
  auto found = _data.find(taskid);
  return found == _data.end() ? nullptr : &*found;
}

const ModelTasks::Json* ModelTasks::_find(const std::string& taskid) const {
  return const_cast<ModelTasks*>(this)->_find(taskid);
}

std::vector<std::string> ModelTasks::names() const {
  std::vector<std::string> result;
  for (const auto& member : _data.items()) result.push_back(member.value()["name"]);
  return result;
}

std::vector<std::string> ModelTasks::ids() const {
  std::vector<std::string> result;
  for (const auto& member : _data.items()) result.push_back(member.key());
  return result;
}

int ModelTasks::num() const { return static_cast<int>(_data.size()); }

bool ModelTasks::exists(const std::string& name) const {
  for (const auto& member : _data.items()) {
    if (member.value()["name"] == name) return true;
  }
  return false;
}

bool ModelTasks::can_add() const {
  if (_model.next_task_id() < model_support::kMaxNextNumber) return true;
  svc_core::log->warn("tasks.add: next_task_id " + std::to_string(_model.next_task_id()) +
                      " is the largest a document keeps, no task added");
  return false;
}

std::pair<std::string, ModelTasks::Json> ModelTasks::add(const std::string& name) {
  if (_model.next_task_id() >= model_support::kMaxNextNumber) {
    svc_core::abort("add(): no taskid left: next_task_id " + std::to_string(_model.next_task_id()));
  }
  if (exists(name)) {
    svc_core::abort("add(): task name already exists: " + name + " " +
                    model_support::quoted_list(names()));
  }
  report_change();
  const std::string taskid = "t" + std::to_string(_model.next_task_id());
  _model.inc_task_id();
  if (_find(taskid)) svc_core::abort("add(): taskid already exists: " + taskid);
  Json record = empty_fields();
  record["name"] = name;
  model_support::append_member(_data, taskid, record);
  _model.comps.add_task();
  return {taskid, record};
}

ModelTasks::Json ModelTasks::empty_fields() { return Json{{"name", ""}}; }

void ModelTasks::remove(const std::string& taskid) {
  if (!_find(taskid)) svc_core::abort("remove() tried to remove non-existent taskid: " + taskid);
  report_change();
  _data.erase(taskid);
  _model.comps.remove_task();
}

void ModelTasks::update(const std::string& taskid, const std::string& newname) {
  if (exists(newname)) {
    svc_core::abort("update(): taskid " + taskid + ", name already exists: \"" + newname + "\"");
  }
  Json* record = _find(taskid);
  if (!record) svc_core::abort("update(): taskid " + taskid + " does not exist");
  report_change();
  (*record)["name"] = newname;
}

std::string ModelTasks::name_for(const std::string& taskid) const {
  const Json* record = _find(taskid);
  if (!record) svc_core::abort("name_for(): taskid " + taskid + " does not exist");
  return (*record)["name"];
}

int ModelTasks::rank_for(const std::string& critid, const std::string& taskid) const {
  const double weight = _model.crits.rank(critid);
  const int wins = _model.comps.rank_count(critid, taskid);
  if (num() == 0) return 0;
  double v = weight * wins;
  v = v / num();
  return model_support::score_of(v);
}

int ModelTasks::rank_overall(const std::string& taskid) const {
  if (_model.crits.num() == 0 || num() == 0) return 0;
  double sum = 0;
  for (const std::string& critid : _model.crits.ids()) {
    sum += _model.comps.rank_count(critid, taskid) * _model.crits.rank(critid);
  }
  return model_support::score_of(sum / num());
}

void ModelTasks::check_and_fix() {
  if (_data.is_null()) svc_core::abort("tasks.check_and_fix: _data is None");
  _fix_next_id();
  _fix_names();
}

void ModelTasks::_fix_next_id() {
  model_repair::fix_next_number(
      _data, {"tasks", "next_task_id", "taskid", 't'}, [this] { return _model.next_task_id(); },
      [this] {
        _model.inc_task_id();
        report_change();
      },
      [this](int64_t number) {
        _model._next_task_id = number;
        report_change();
      });
}

void ModelTasks::_fix_names() {
  model_repair::fix_duplicate_names(_data, "tasks", [this] { report_change(); });
}

}  // namespace ordinex
