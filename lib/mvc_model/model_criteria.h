// The document's criteria: an ordered map from criterion identifier ("c1", "c2", ...) to
// its record {"name", "rawrank", "rank", "context"}, in the order in which they were
// added or read. Keeps the normalised weights ("rank") up to date, keeps the comparison
// maps in step when criteria come and go, and repairs a loaded document's criteria.
// Each operation that changes the document reports one change, once it is complete.
// Callers are trusted: an absent identifier or a duplicate name ends the program.
#pragma once

#include <optional>
#include <string>

#include "model_collection.h"

namespace ordinex {

class ModelComparisons;

class ModelCriteria : public ModelCollection {
 public:
  // ids: the next criterion number; comps: kept in step as criteria come and go.
  ModelCriteria(IdCounter& ids, ChangeSink& changes, ModelComparisons& comps);

  const Json& info_for(const std::string& critid) const;

  // Appends a criterion under the next identifier, gives it its comparison map with
  // every pair not yet compared, and recalculates the weights. Callers ask can_add() first.
  void add(const std::string& name);
  static Json empty_fields(const std::string& name);
  void remove(const std::string& critid);
  std::optional<std::string> critid_for(const std::string& name) const { return _id_for(name); }
  std::string name_for(const std::string& critid) const;

  // The normalised weight: rawrank / sum of rawranks, rounded to 2 decimals.
  double rank(const std::string& critid) const;
  void calc_ranks();
  int rawrank(const std::string& critid) const;
  // val is the text of decimal digits that the user typed, or an integer.
  void set_rawrank(const std::string& critid, const std::string& val);
  void set_rawrank(const std::string& critid, int val);
  std::string context(const std::string& critid) const;
  void set_context(const std::string& critid, const std::string& val);

 private:
  // Recalculates every "rank": a step of the caller's operation.
  void _calc_ranks();

  ModelComparisons& _comps;
};

}  // namespace ordinex
