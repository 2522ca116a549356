// The outcomes of the pairwise comparisons: an ordered map from criterion identifier to
// that criterion's comparison map, itself an ordered map from comparison identifier
// ("t1-t2": the two task identifiers, the one first in plain character order on the
// left) to the result: 1 when the left task is preferred, 0 when the right one is, null
// while the pair is undecided. Keeps the pairs in step with the tasks and criteria,
// records outcomes, counts open comparisons and wins. Each operation that changes the
// document reports one change, once it is complete. Callers are trusted: an unknown
// criterion or pair ends the program.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "change_sink.h"

namespace ordinex {

class ModelCriteria;
class ModelTasks;

class ModelComparisons {
 public:
  using Json = nlohmann::ordered_json;

  // crits and tasks: the identifiers the maps follow.
  ModelComparisons(ChangeSink& changes, const ModelCriteria& crits, const ModelTasks& tasks);
  ModelComparisons(const ModelComparisons&) = delete;
  ModelComparisons& operator=(const ModelComparisons&) = delete;

  // The outer map becomes empty ("new" in the document's vocabulary).
  void new_();
  // The outer map itself, not a copy; null after loading a document whose "comps" is null.
  const Json& data() const { return _data; }
  // Adopts a loaded document's "comps".
  void set(Json data);
  // Lends the outer map out (into the document object being written) and takes it back
  // unchanged; in between the comparisons hold nothing. Neither is a change.
  Json take_data();
  void put_data(Json data);

  // Splits "t{digits}-t{digits}" into its two task identifiers; aborts on anything else.
  static std::pair<std::string, std::string> taskids_for(const std::string& compid);

  // Keep the maps in step after a criterion or task was added or removed (no warnings);
  // called inside the criteria's or tasks' operation, which reports the change.
  void add_crit();
  void remove_crit();
  void add_task();
  void remove_task();

  // The criterion's comparison map itself, not a copy.
  const Json& comps_for_crit(const std::string& critid) const;
  // (number of undecided comparisons, number of decided ones) of the criterion.
  std::pair<int, int> comps_are_done(const std::string& critid) const;
  // The task's wins under the criterion; identifiers are compared whole.
  int rank_count(const std::string& critid, const std::string& taskid) const;
  // Records an outcome for the pair of leftid and rightid, in either order: result is
  // 1 (left preferred), 0 (right preferred) or none (undecided), seen from leftid.
  void compare(const std::string& critid, const std::string& leftid, const std::string& rightid,
               std::optional<int> result);
  // The stored result of one pair, by its comparison identifier: 1, 0, or none while
  // undecided. Aborts on an unknown criterion or pair.
  std::optional<int> result_of(const std::string& critid, const std::string& compid) const;
  // The place of a pair in the criterion's map (0 for the first pair), by its comparison
  // identifier; none for a pair that the map does not hold. Aborts on an unknown criterion.
  std::optional<std::size_t> position_of(const std::string& critid,
                                         const std::string& compid) const;
  // Stores several results of one criterion at once, each under its comparison
  // identifier as the map holds it (1 left preferred, 0 right, none undecided), and
  // reports the change once. Aborts on an unknown criterion or pair, as compare does.
  void set_results(const std::string& critid,
                   const std::vector<std::pair<std::string, std::optional<int>>>& results);

  // Grows whenever the set of criteria or pairs may have changed shape (new or loaded
  // document, pairs or criteria added or removed); results alone leave it alone. Lets a
  // holder of comparison identifiers know that they may no longer name the same pairs.
  uint64_t shape_version() const { return _shape_version; }
  // Grows with every change of any result, and with every change of shape: a reader that
  // keeps something computed from the results knows when to compute it again.
  uint64_t results_version() const { return _results_version; }

  // Repairs after a load: a map for every criterion and none for others, then exactly
  // the expected pairs in every map. One warning per repair step. A missing pair whose
  // reversed name holds an outcome takes that outcome reversed; where both names are
  // present, the expected one wins.
  void check_and_fix();
  // How many outcomes the last check_and_fix carried over from reversed pair names.
  int carried_over() const { return _carried_over; }

 private:
  // Per criterion, built on first use and dropped when the maps change shape: the
  // position of each comparison in its map, and each task's wins; the counts of undecided
  // and decided pairs, kept up to date as results are stored.
  // A hash that also takes a string_view, so that a key can be looked up without a copy.
  struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
  };
  using WinCounts = std::unordered_map<std::string, int, IdHash, std::equal_to<>>;
  struct CritCache {
    std::optional<std::unordered_map<std::string, std::size_t>> positions;
    std::optional<WinCounts> wins;
    std::optional<std::pair<int, int>> done;
  };
  static WinCounts _count_wins(const Json& map);
  // Stores value at the criterion's pair, keeping its counts.
  static void _store(CritCache& cache, Json& slot, Json value);

  Json* _find_map(const std::string& critid);
  const Json* _find_map(const std::string& critid) const;
  CritCache& _cache_for(const std::string& critid) const;
  // The position of compid in the criterion's map (built on first use), or none.
  std::optional<std::size_t> _position_of(const std::string& critid, const Json& map,
                                          const std::string& compid) const;
  // Drops the caches and counts a new shape.
  void _shape_changed();
  // Keep the maps in step; note changes in operation.
  void _fix_critids(bool warn, ChangeSink::Operation& operation);
  void _fix_compids(bool warn, ChangeSink::Operation& operation);
  // Both, as one operation.
  void _follow(bool crits_changed);

  ChangeSink& _changes;
  const ModelCriteria& _crits;
  const ModelTasks& _tasks;
  Json _data = Json::object();
  mutable std::unordered_map<std::string, CritCache> _cache;
  uint64_t _shape_version = 0;
  int _carried_over = 0;
  uint64_t _results_version = 0;
};

}  // namespace ordinex
