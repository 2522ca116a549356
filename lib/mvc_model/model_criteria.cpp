/*
 * Manages the criteria and their weights on the ordered map inherited from the base collection.
 * Each mutator makes its checks first, then opens an Operation, edits the data, marks it changed
 * and finishes, so work done in the comparisons falls inside the same operation. Since a weight
 * depends on every rawrank, adding, removing or re-rating one criterion recalculates them all.
 */
#include "model_criteria.h"

#include <charconv>

#include "model_comparisons.h"
#include "model_support.h"
#include "svc_core.h"

namespace ordinex {

ModelCriteria::ModelCriteria(IdCounter& ids, ChangeSink& changes, ModelComparisons& comps)
    : ModelCollection({"crits", "next_crit_id", "critid", 'c', "criterion"}, ids, changes),
      _comps(comps) {}

const ModelCriteria::Json& ModelCriteria::info_for(const std::string& critid) const {
  const Json* record = _find(critid);
  if (!record) svc_core::abort("info_for(): critid not found: " + critid);
  return *record;
}

void ModelCriteria::add(const std::string& name) {
  _check_room();
  if (exists(name)) svc_core::abort("add(): crit name already exists: " + name);
  ChangeSink::Operation operation(_changes);
  // The record must be in place before add_crit(), because the comparison maps follow this
  // collection's identifiers. Its rank stays 0.0 until _calc_ranks() counts the new rawrank of 1.
  _append(empty_fields(name));
  operation.changed();
  _comps.add_crit();
  _calc_ranks();
  operation.finish();
}

ModelCriteria::Json ModelCriteria::empty_fields(const std::string& name) {
  return Json{{"name", name}, {"rawrank", 1}, {"rank", 0.0}, {"context", ""}};
}

void ModelCriteria::remove(const std::string& critid) {
  if (!_find(critid)) svc_core::abort("remove(): tried to remove non-existent critid: " + critid);
  ChangeSink::Operation operation(_changes);
  // Erasing first takes the criterion out of both the weight sum and the identifiers that
  // remove_crit() follows.
  _data.erase(critid);
  operation.changed();
  _calc_ranks();
  _comps.remove_crit();
  operation.finish();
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
  ChangeSink::Operation operation(_changes);
  _calc_ranks();
  operation.changed();
  operation.finish();
}

void ModelCriteria::_calc_ranks() {
  // Raw ranks 1, 3 and 5 sum to 9 and give 0.11, 0.33 and 0.56. Each weight is rounded on its own,
  // so the total can miss 1: three equal ranks give 0.33 each. With no criteria the sum is 0, but
  // the second loop then divides nothing.
  int64_t sum = 0;
  for (const auto& member : _data.items()) sum += member.value()["rawrank"].get<int64_t>();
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
  // from_chars stops at the first character it cannot use, so "3x" would parse as 3 without this
  // check. Leading zeros pass ("05" is 5), and a number too large for int shows in parsed.ec.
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
  ChangeSink::Operation operation(_changes);
  (*record)["rawrank"] = val;
  _calc_ranks();
  operation.changed();
  operation.finish();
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
  ChangeSink::Operation operation(_changes);
  (*record)["context"] = val;
  operation.changed();
  operation.finish();
}

}  // namespace ordinex
