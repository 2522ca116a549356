#include "mvc_model/model_criteria.h"

#include <charconv>

#include "model.h"
#include "mvc_model/model_repair.h"
#include "mvc_model/model_support.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

namespace {

// Only the registry's core: abort and the logger.

}  // namespace

ModelCriteria::ModelCriteria(Model& model) : _model(model) {}

void ModelCriteria::report_change() { _model.report_change(); }

void ModelCriteria::new_() { _data = Json::object(); }

void ModelCriteria::set(Json data) { _data = std::move(data); }

ModelCriteria::Json* ModelCriteria::_find(const std::string& critid) {
  if (!_data.is_object()) return nullptr;
  auto found = _data.find(critid);
  return found == _data.end() ? nullptr : &*found;
}

const ModelCriteria::Json* ModelCriteria::_find(const std::string& critid) const {
  return const_cast<ModelCriteria*>(this)->_find(critid);
}

const ModelCriteria::Json& ModelCriteria::info_for(const std::string& critid) const {
  const Json* record = _find(critid);
  if (!record) svc_core::abort("info_for(): critid not found: " + critid);
  return *record;
}

std::vector<std::string> ModelCriteria::names() const {
  std::vector<std::string> result;
  for (const auto& member : _data.items()) result.push_back(member.value()["name"]);
  return result;
}

std::vector<std::string> ModelCriteria::ids() const {
  std::vector<std::string> result;
  for (const auto& member : _data.items()) result.push_back(member.key());
  return result;
}

int ModelCriteria::num() const { return static_cast<int>(_data.size()); }

bool ModelCriteria::exists(const std::string& name) const { return critid_for(name).has_value(); }

bool ModelCriteria::can_add() const {
  if (_model.next_crit_id() < model_support::kMaxNextNumber) return true;
  svc_core::log->warn("crits.add: next_crit_id " + std::to_string(_model.next_crit_id()) +
                      " is the largest a document keeps, no criterion added");
  return false;
}

void ModelCriteria::add(const std::string& name) {
  if (_model.next_crit_id() >= model_support::kMaxNextNumber) {
    svc_core::abort("add(): no critid left: next_crit_id " + std::to_string(_model.next_crit_id()));
  }
  if (exists(name)) svc_core::abort("add(): crit name already exists: " + name);
  report_change();
  const std::string critid = "c" + std::to_string(_model.next_crit_id());
  _model.inc_crit_id();
  if (_find(critid)) svc_core::abort("add(): critid already exists: " + critid);
  model_support::append_member(_data, critid, empty_fields(name));
  _model.comps.add_crit();
  calc_ranks();
}

ModelCriteria::Json ModelCriteria::empty_fields(const std::string& name) {
  return Json{{"name", name}, {"rawrank", 1}, {"rank", 0.0}, {"context", ""}};
}

void ModelCriteria::remove(const std::string& critid) {
  if (!_find(critid)) svc_core::abort("remove(): tried to remove non-existent critid: " + critid);
  report_change();
  _data.erase(critid);
  calc_ranks();
  _model.comps.remove_crit();
}

void ModelCriteria::update(const std::string& critid, const std::string& newname) {
  if (exists(newname)) {
    svc_core::abort("update(): critid " + critid + ", name already exists: \"" + newname + "\"");
  }
  Json* record = _find(critid);
  if (!record) svc_core::abort("update(): critid " + critid + " does not exist");
  report_change();
  (*record)["name"] = newname;
}

std::optional<std::string> ModelCriteria::critid_for(const std::string& name) const {
  for (const auto& member : _data.items()) {
    if (member.value()["name"] == name) return member.key();
  }
  return std::nullopt;
}

std::string ModelCriteria::name_for(const std::string& critid) const {
  const Json* record = _find(critid);
  if (!record) svc_core::abort("name_for: critid does not exist: " + critid);
  return (*record)["name"];
}

double ModelCriteria::rank(const std::string& critid) const {
  const Json* record = _find(critid);
  if (!record) svc_core::abort("rank(): criteria does not exist: " + critid);
  const auto rank = record->find("rank");
  return rank == record->end() ? 0.0 : rank->get<double>();
}

void ModelCriteria::calc_ranks() {
  int64_t sum = 0;
  for (const auto& member : _data.items()) sum += member.value()["rawrank"].get<int64_t>();
  report_change();
  for (auto& member : _data.items()) {
    const auto rawrank = member.value()["rawrank"].get<int64_t>();
    member.value()["rank"] =
        model_support::round2(static_cast<double>(rawrank) / static_cast<double>(sum));
  }
}

int ModelCriteria::rawrank(const std::string& critid) const {
  const Json* record = _find(critid);
  if (!record) svc_core::abort("rawrank(): critid does not exist: " + critid);
  return (*record)["rawrank"].get<int>();
}

void ModelCriteria::set_rawrank(const std::string& critid, const std::string& val) {
  int number = 0;
  const auto parsed = std::from_chars(val.data(), val.data() + val.size(), number);
  const bool digits_only = !val.empty() && val.find_first_not_of("0123456789") == std::string::npos;
  if (!digits_only || parsed.ec != std::errc() || number < 1 || number > 5) {
    svc_core::abort("set_rawrank(): criteria rawrank must be 1<= rank <=5: " + critid + " " + val);
  }
  set_rawrank(critid, number);
}

void ModelCriteria::set_rawrank(const std::string& critid, int val) {
  if (val < 1 || val > 5) {
    svc_core::abort("set_rawrank(): criteria rawrank must be 1<= rank <=5: " + critid + " " +
                    std::to_string(val));
  }
  Json* record = _find(critid);
  if (!record) svc_core::abort("set_rawrank(): critid does not exist: " + critid);
  report_change();
  (*record)["rawrank"] = val;
  calc_ranks();
}

std::string ModelCriteria::context(const std::string& critid) const {
  const Json* record = _find(critid);
  if (!record) svc_core::abort("context(): critid does not exist: " + critid);
  const auto context = record->find("context");
  return context == record->end() ? std::string() : context->get<std::string>();
}

void ModelCriteria::set_context(const std::string& critid, const std::string& val) {
  Json* record = _find(critid);
  if (!record) svc_core::abort("set_context(): critid does not exist: " + critid);
  report_change();
  (*record)["context"] = val;
}

void ModelCriteria::check_and_fix() {
  if (_data.is_null()) svc_core::abort("crits.check_and_fix: _data is None");
  _fix_next_id();
  _fix_names();
}

void ModelCriteria::_fix_next_id() {
  model_repair::fix_next_number(
      _data, {"crits", "next_crit_id", "critid", 'c'}, [this] { return _model.next_crit_id(); },
      [this] {
        _model.inc_crit_id();
        report_change();
      },
      [this](int64_t number) {
        _model._next_crit_id = number;
        report_change();
      });
}

void ModelCriteria::_fix_names() {
  model_repair::fix_duplicate_names(_data, "crits", [this] { report_change(); });
}

}  // namespace ordinex
