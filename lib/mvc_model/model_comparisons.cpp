/*
 * Holds, for each criterion, a map from task pairs to outcomes (0, 1 or null) and keeps its keys
 * in step with the present criteria and tasks. After loading, check_and_fix() repairs the keys;
 * later additions and removals go through _follow(), which uses the same repairs. Reads fill a
 * cache per criterion with pair positions, win counts and the numbers of open and decided pairs. A
 * changed outcome adjusts that cache and raises the results version; changed keys go through
 * _shape_changed(), which drops the cache and raises both versions.
 */
#include "model_comparisons.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "model_criteria.h"
#include "model_support.h"
#include "model_tasks.h"
#include "svc_core.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

namespace {

std::string quoted_id(const std::string& id) { return "\"" + id + "\""; }

using Json = nlohmann::ordered_json;

std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& member : object.items()) keys.push_back(member.key());
  return keys;
}

// "t2-t10" for "t10-t2": the same two tasks the other way round.
std::string reversed_compid(const std::string& compid) {
  std::size_t left_len = 0;
  if (!model_support::split_compid(compid, left_len)) return "";
  // left_len ends before the hyphen: for "t2-t10" it is 2, so the right part starts at 3 and the
  // result is "t10-t2".
  return compid.substr(left_len + 1) + "-" + compid.substr(0, left_len);
}

// The outcome of an extra pair stored under the reversed name of a missing one, seen from
// the expected name: 1 becomes 0 and 0 becomes 1; anything else stays undecided.
Json carried_result(const std::unordered_map<std::string, Json>& extra_results,
                    const std::string& compid) {
  const auto found = extra_results.find(reversed_compid(compid));
  // A hand-written true, "1" or 1.0 is not an integer to the JSON library, so such a value is not
  // carried over.
  if (found == extra_results.end() || !found->second.is_number_integer()) return nullptr;
  const auto result = found->second.get<int64_t>();
  if (result != 0 && result != 1) return nullptr;
  return 1 - result;
}

// Whether the map's keys are the expected pairs in expected order, as in every file this
// program saved: then there is nothing to fix, and no key needs a look-up.
bool holds_exactly(const Json::object_t& members, const std::vector<std::string>& expected) {
  // The form of std::equal with both ends also compares lengths, so a map that merely starts with
  // the expected pairs, or lacks the last ones, does not pass. Order counts as well.
  return std::equal(
      members.begin(), members.end(), expected.begin(), expected.end(),
      [](const auto& member, const std::string& compid) { return member.first == compid; });
}

// Brings one criterion's comparison map to exactly the expected pairs: missing ones are
// appended in expected order, then extra ones deleted in plain character order. A missing
// pair takes the outcome stored under its reversed name (a hand-written file's "t2-t10"
// for "t10-t2"), reversed, and counts it in carried; else it is undecided. Outcomes of
// the pairs that stay are kept. Answers whether the map changed.
bool fix_pairs(Json& map, const std::vector<std::string>& expected,
               const std::unordered_set<std::string_view>& expected_set, bool warn, int& carried) {
  auto& members = map.get_ref<Json::object_t&>();
  std::vector<std::string> extras;
  std::unordered_map<std::string, Json> extra_results;
  for (const auto& member : members) {
    if (expected_set.count(member.first) == 0) {
      extras.push_back(member.first);
      if (!member.second.is_null()) extra_results.emplace(member.first, member.second);
    }
  }
  std::vector<const std::string*> missing;
  // Keys that are not extra are expected ones, so their number tells whether any is missing. With
  // 5 members, 2 of them extra, and 3 pairs expected, nothing is missing and the look-up set is
  // not built.
  if (members.size() - extras.size() != expected.size()) {
    // These views point at the keys inside the map. The set ends with this block, before appending
    // below can move those keys.
    std::unordered_set<std::string_view> present;
    present.reserve(members.size());
    for (const auto& member : members) present.insert(member.first);
    for (const std::string& compid : expected) {
      if (present.count(compid) == 0) missing.push_back(&compid);
    }
  }
  // A map with the right pairs in another order also gets here, and it keeps its order and counts
  // as unchanged.
  if (missing.empty() && extras.empty()) return false;
  members.reserve(members.size() + missing.size());
  for (const std::string* compid : missing) {
    if (warn)
      svc_core::log->warn("comps.fix_compids: compid " + quoted_id(*compid) + " missing, adding");
    // The outcomes of extra pairs were copied above, so they can be taken over here although their
    // own entries are deleted only afterwards.
    Json result = extra_results.empty() ? Json(nullptr) : carried_result(extra_results, *compid);
    if (!result.is_null()) ++carried;
    model_support::append_member(map, *compid, std::move(result));
  }
  std::sort(extras.begin(), extras.end());
  for (const std::string& compid : extras) {
    if (warn) {
      svc_core::log->warn("comps.fix_compids: extra compid " + quoted_id(compid) +
                          " found, deleting");
    }
  }
  if (!extras.empty()) {
    // One pass removes all the extras; erasing them one at a time would shift the rest of the
    // ordered map for each.
    model_support::erase_members(
        map, [&](const std::string& key) { return expected_set.count(key) == 0; });
  }
  return true;
}

}  // namespace

ModelComparisons::ModelComparisons(ChangeSink& changes, const ModelCriteria& crits,
                                   const ModelTasks& tasks)
    : _changes(changes), _crits(crits), _tasks(tasks) {}

void ModelComparisons::new_() {
  _data = Json::object();
  _shape_changed();
}

void ModelComparisons::set(Json data) {
  _data = std::move(data);
  _shape_changed();
}

ModelComparisons::Json ModelComparisons::take_data() { return std::move(_data); }

// Neither this nor take_data() touches the cache or the versions, so the map handed back must have
// the same keys, order and outcomes as the one lent out, or cached positions and counts would no
// longer fit.
void ModelComparisons::put_data(Json data) { _data = std::move(data); }

std::pair<std::string, std::string> ModelComparisons::taskids_for(const std::string& compid) {
  std::size_t left_len = 0;
  if (!model_support::split_compid(compid, left_len)) {
    svc_core::abort("taskids_for(): regex failed: " + compid);
  }
  // Skips the hyphen at left_len: "t2-t10" becomes {"t2", "t10"}.
  return {compid.substr(0, left_len), compid.substr(left_len + 1)};
}

// Call this once the criterion is already in the criteria: _follow() takes no identifier but
// compares the maps with the present lists. The same order holds for the three methods below.
void ModelComparisons::add_crit() { _follow(true); }

void ModelComparisons::remove_crit() { _follow(true); }

void ModelComparisons::add_task() { _follow(false); }

void ModelComparisons::remove_task() { _follow(false); }

void ModelComparisons::_follow(bool crits_changed) {
  ChangeSink::Operation operation(_changes);
  // Criteria come first, because a map added for a new one is empty and gets its pairs from
  // _fix_compids().
  if (crits_changed) _fix_critids(false, operation);
  _fix_compids(false, operation);
  operation.finish();
}

ModelComparisons::Json* ModelComparisons::_find_map(const std::string& critid) {
  return model_support::find_member(_data, critid);
}

const ModelComparisons::Json* ModelComparisons::_find_map(const std::string& critid) const {
  return model_support::find_member(_data, critid);
}

ModelComparisons::CritCache& ModelComparisons::_cache_for(const std::string& critid) const {
  // Creates an empty entry on first use. Callers make sure that the criterion exists before they
  // ask, so unknown identifiers leave no entries behind.
  return _cache[critid];
}

const ModelComparisons::Json& ModelComparisons::comps_for_crit(const std::string& critid) const {
  const Json* map = _find_map(critid);
  if (!map) svc_core::abort("comps_for_crit: critid not found: " + quoted_id(critid));
  return *map;
}

std::pair<int, int> ModelComparisons::comps_are_done(const std::string& critid) const {
  const Json* map = _find_map(critid);
  if (!map) svc_core::abort("comps_are_done: critid is not found: " + quoted_id(critid));
  CritCache& cache = _cache_for(critid);
  // The pair is {undecided, decided}. Once counted it stays valid through later answers, because
  // _store() adjusts it instead of dropping it.
  if (cache.done) return *cache.done;
  int undecided = 0;
  int decided = 0;
  for (const auto& member : map->items()) {
    if (member.value().is_null()) {
      ++undecided;
    } else {
      ++decided;
    }
  }
  cache.done.emplace(undecided, decided);
  return *cache.done;
}

int ModelComparisons::rank_count(const std::string& critid, const std::string& taskid) const {
  const Json& map = comps_for_crit(critid);
  CritCache& cache = _cache_for(critid);
  // Every task's wins in one pass, kept until the criterion's map changes.
  if (!cache.wins) cache.wins = _count_wins(map);
  const auto found = cache.wins->find(taskid);
  return found == cache.wins->end() ? 0 : found->second;
}

// The pairs come grouped by their left task, so its count is looked up once per group.
ModelComparisons::WinCounts ModelComparisons::_count_wins(const Json& map) {
  WinCounts wins;
  const auto count_of = [&wins](std::string_view taskid) -> int& {
    auto found = wins.find(taskid);
    if (found == wins.end()) found = wins.emplace(std::string(taskid), 0).first;
    return found->second;
  };
  std::string_view left_of_group;
  // Points at a count inside wins while count_of() may insert other tasks, so WinCounts has to be
  // a map whose elements stay in place on insertion.
  int* left_wins = nullptr;
  for (const auto& [compid, value] : map.get_ref<const Json::object_t&>()) {
    if (value.is_null()) continue;
    std::size_t left_len = 0;
    if (!model_support::split_compid(compid, left_len))
      svc_core::abort("taskids_for(): regex failed: " + compid);
    const std::string_view view(compid);
    const std::string_view left = view.substr(0, left_len);
    // Pairs appended later can split a group. The totals stay right then, since count_of() finds
    // the same count again; it only costs another look-up.
    if (!left_wins || left != left_of_group) {
      left_wins = &count_of(left);
      left_of_group = left;
    }
    const int result = value.get<int>();
    *left_wins += result;
    // The outcome is seen from the left task: "t2-t1" with 1 adds a win to t2, with 0 it adds
    // nothing to t2 and one to t1.
    if (result == 0) count_of(view.substr(left_len + 1)) += 1;
  }
  return wins;
}

void ModelComparisons::compare(const std::string& critid, const std::string& leftid,
                               const std::string& rightid, std::optional<int> result) {
  Json* map = _find_map(critid);
  if (!map) svc_core::abort("compare: critid is not found: " + quoted_id(critid));
  if (result && *result != 0 && *result != 1) {
    svc_core::abort("compare: result must be 0, 1 or no answer: " + std::to_string(*result));
  }
  std::optional<int> stored = result;
  std::optional<std::size_t> position = _position_of(critid, *map, leftid + "-" + rightid);
  // Each pair is stored under one name only, so the other way round is tried next and the outcome
  // turned with it. If the map holds "t2-t1", compare(t1, t2, 1) stores 0 there. Clearing an
  // answer needs no turning.
  if (!position) {
    position = _position_of(critid, *map, rightid + "-" + leftid);
    if (result) stored = 1 - *result;
  }
  if (!position) {
    svc_core::abort("compare: compid \"" + leftid + "-" + rightid + "\" not found in crit:" +
                    quoted_id(critid) + ": " + vorlec::json_compact(*map));
  }
  ChangeSink::Operation operation(_changes);
  auto& members = map->get_ref<Json::object_t&>();
  // The ordered map keeps its members in a vector, so a cached position reaches the pair directly
  // without comparing keys.
  Json& value = (members.begin() + static_cast<std::ptrdiff_t>(*position))->second;
  _store(_cache_for(critid), value, stored ? Json(*stored) : Json(nullptr));
  // Only the win counts are dropped: the positions still hold, because no key moved, and _store()
  // has kept the done counts right.
  _cache_for(critid).wins.reset();
  ++_results_version;
  operation.changed();
  operation.finish();
}

std::optional<int> ModelComparisons::result_of(const std::string& critid,
                                               const std::string& compid) const {
  const Json* map = _find_map(critid);
  if (!map) svc_core::abort("result_of: critid is not found: " + quoted_id(critid));
  // Looks for exactly this name and does not try the reversed one as compare() does. An empty
  // answer therefore means an undecided pair, while an unknown name aborts.
  const std::optional<std::size_t> position = _position_of(critid, *map, compid);
  if (!position) {
    svc_core::abort("result_of: compid " + quoted_id(compid) +
                    " not found in crit:" + quoted_id(critid));
  }
  const auto& members = map->get_ref<const Json::object_t&>();
  const Json& value = (members.begin() + static_cast<std::ptrdiff_t>(*position))->second;
  if (value.is_null()) return std::nullopt;
  return value.get<int>();
}

void ModelComparisons::set_results(
    const std::string& critid,
    const std::vector<std::pair<std::string, std::optional<int>>>& results) {
  Json* map = _find_map(critid);
  if (!map) svc_core::abort("set_results: critid is not found: " + quoted_id(critid));
  // An empty list opens no operation and raises no version, so nobody sees a change.
  if (results.empty()) return;
  std::vector<std::size_t> positions;
  positions.reserve(results.size());
  // Every pair and outcome is checked before the first write, so a bad entry late in the list
  // never leaves the earlier ones half applied. Outcomes are taken as the stored name has them,
  // without turning.
  for (const auto& [compid, result] : results) {
    const std::optional<std::size_t> position = _position_of(critid, *map, compid);
    if (!position) {
      svc_core::abort("set_results: compid " + quoted_id(compid) +
                      " not found in crit:" + quoted_id(critid));
    }
    if (result && *result != 0 && *result != 1) {
      svc_core::abort("set_results: result must be 0, 1 or no answer: " + std::to_string(*result));
    }
    positions.push_back(*position);
  }
  ChangeSink::Operation operation(_changes);
  auto& members = map->get_ref<Json::object_t&>();
  CritCache& cache = _cache_for(critid);
  for (std::size_t i = 0; i < results.size(); ++i) {
    const std::optional<int>& result = results[i].second;
    Json& value = (members.begin() + static_cast<std::ptrdiff_t>(positions[i]))->second;
    _store(cache, value, result ? Json(*result) : Json(nullptr));
  }
  _cache_for(critid).wins.reset();
  // The whole batch counts as one change: one step of the version and one operation, however many
  // pairs it holds.
  ++_results_version;
  operation.changed();
  operation.finish();
}

void ModelComparisons::_store(CritCache& cache, Json& slot, Json value) {
  std::optional<std::pair<int, int>>& done = cache.done;
  // The counts move only when a pair goes from open to decided or back. With {3, 2} and a null
  // slot receiving 1, step is -1 and the result is {2, 3}; replacing 0 by 1 leaves them alone. The
  // test needs the old value, so it comes before the slot is overwritten.
  if (done && slot.is_null() != value.is_null()) {
    const int step = value.is_null() ? 1 : -1;  // one more undecided, or one fewer
    done->first += step;
    done->second -= step;
  }
  slot = std::move(value);
}

std::optional<std::size_t> ModelComparisons::position_of(const std::string& critid,
                                                         const std::string& compid) const {
  const Json* map = _find_map(critid);
  if (!map) svc_core::abort("position_of: critid is not found: " + quoted_id(critid));
  return _position_of(critid, *map, compid);
}

std::optional<std::size_t> ModelComparisons::_position_of(const std::string& critid,
                                                          const Json& map,
                                                          const std::string& compid) const {
  CritCache& cache = _cache_for(critid);
  // Built in one pass on the first look-up and then reused until _shape_changed() clears it, so
  // any change to a map's keys or their order has to end in that call.
  if (!cache.positions) {
    cache.positions.emplace();
    std::size_t position = 0;
    for (const auto& member : map.items()) cache.positions->emplace(member.key(), position++);
  }
  const auto found = cache.positions->find(compid);
  if (found == cache.positions->end()) return std::nullopt;
  return found->second;
}

// Needed after every change of keys, since cached positions would point at other pairs. The
// results version rises too, so that a reader who watches only the outcomes also notices.
void ModelComparisons::_shape_changed() {
  _cache.clear();
  ++_shape_version;
  ++_results_version;
}

void ModelComparisons::check_and_fix() {
  if (_data.is_null()) svc_core::abort("comps.check_and_fix: _data is None");
  // Starts the count of carried outcomes afresh, so after a load it covers this repair alone.
  _carried_over = 0;
  ChangeSink::Operation operation(_changes);
  _fix_critids(true, operation);
  _fix_compids(true, operation);
  operation.finish();
}

void ModelComparisons::_fix_critids(bool warn, ChangeSink::Operation& operation) {
  const std::vector<std::string> critids = _crits.ids();
  std::unordered_set<std::string> present;
  for (const auto& member : _data.items()) present.insert(member.key());
  for (const std::string& critid : critids) {
    if (present.count(critid) > 0) continue;
    if (warn) {
      svc_core::log->warn("comps.fix_critids: critid " + quoted_id(critid) +
                          " not present, adding");
    }
    operation.changed();
    model_support::append_member(_data, critid, Json::object());
    present.insert(critid);
    _shape_changed();
  }
  const std::unordered_set<std::string> wanted(critids.begin(), critids.end());
  bool extra_found = false;
  // Walks a copy of the keys for the warnings; the deletion itself follows in one pass below.
  for (const std::string& critid : keys_of(_data)) {
    if (wanted.count(critid) > 0) continue;
    if (warn) {
      svc_core::log->warn("comps.fix_critids: extra critid " + quoted_id(critid) +
                          " found, deleting");
    }
    operation.changed();
    extra_found = true;
  }
  if (extra_found) {
    model_support::erase_members(_data,
                                 [&](const std::string& key) { return wanted.count(key) == 0; });
    _shape_changed();
  }
}

void ModelComparisons::_fix_compids(bool warn, ChangeSink::Operation& operation) {
  const std::vector<std::string> expected = model_support::expected_compids(_tasks.ids());
  // The set holds views into expected, which therefore has to stay unchanged until the loop is
  // over.
  std::optional<std::unordered_set<std::string_view>> expected_set;  // made when first needed
  bool changed = false;
  for (auto& member : _data.items()) {
    Json& map = member.value();
    if (holds_exactly(map.get_ref<const Json::object_t&>(), expected)) continue;
    if (!expected_set) expected_set.emplace(expected.begin(), expected.end());
    // The call stands to the left of the || on purpose: the other way round, the first changed map
    // would keep the remaining ones from being repaired.
    changed = fix_pairs(map, expected, *expected_set, warn, _carried_over) || changed;
  }
  // One report covers all the criteria. The cache may wait until here because the loop above does
  // not read it.
  if (changed) {
    operation.changed();
    _shape_changed();
  }
}

}  // namespace ordinex
