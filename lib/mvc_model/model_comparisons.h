// The outcomes of the pairwise comparisons: an ordered map from criterion identifier to
// that criterion's comparison map, itself an ordered map from comparison identifier
// ("t1-t2": the two task identifiers, the one first in plain character order on the
// left) to the result: 1 when the left task is preferred, 0 when the right one is, null
// while the pair is undecided. Keeps the pairs in step with the tasks and criteria,
// records outcomes, counts open comparisons and wins. Callers are trusted: an unknown
// criterion or pair ends the program.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ordinex {

class Model;

class ModelComparisons {
 public:
  using Json = nlohmann::ordered_json;

  explicit ModelComparisons(Model& model);
  ModelComparisons(const ModelComparisons&) = delete;
  ModelComparisons& operator=(const ModelComparisons&) = delete;

  // The outer map becomes empty ("new" in the document's vocabulary).
  void new_();
  // The outer map itself, not a copy; null after loading a document whose "comps" is null.
  const Json& data() const { return _data; }
  // Adopts a loaded document's "comps".
  void set(Json data);

  // Splits "t{digits}-t{digits}" into its two task identifiers; aborts on anything else.
  static std::pair<std::string, std::string> taskids_for(const std::string& compid);

  // Keep the maps in step after a criterion or task was added or removed (no warnings).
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
  void compare(const std::string& critid, const std::string& leftid,
               const std::string& rightid, std::optional<int> result);

  // Repairs after a load: a map for every criterion and none for others, then exactly
  // the expected pairs in every map. One warning per repair step.
  void check_and_fix();

 private:
  // The model lends the map into the document object that it writes, then takes it back.
  friend class DocumentLoan;

  // Per criterion, built on first use and dropped when the maps change shape: the
  // position of each comparison in its map, and each task's wins.
  struct CritCache {
    std::optional<std::unordered_map<std::string, std::size_t>> positions;
    std::optional<std::unordered_map<std::string, int>> wins;
  };

  Json* _find_map(const std::string& critid);
  const Json* _find_map(const std::string& critid) const;
  CritCache& _cache_for(const std::string& critid) const;
  void _fix_critids(bool warn);
  void _fix_compids(bool warn);

  Model& _model;
  Json _data = Json::object();
  mutable std::unordered_map<std::string, CritCache> _cache;
};

}  // namespace ordinex
