// The document's tasks, the options among which the user chooses: an ordered map from
// task identifier ("t1", "t2", ...) to its record {"name"}, in the order in which they
// were added or read. Also computes the scores: per criterion and overall, whole numbers
// on a scale of 100, from the wins of the pairwise comparisons and the criteria's
// weights. Each operation that changes the document reports one change, once it is
// complete. Callers are trusted: an absent identifier or a duplicate name ends the program.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "model_collection.h"

namespace ordinex {

class ModelComparisons;
class ModelCriteria;

class ModelTasks : public ModelCollection {
 public:
  // ids: the next task number; crits and comps: read for the scores, and comps kept in
  // step as tasks come and go.
  ModelTasks(IdCounter& ids, ChangeSink& changes, const ModelCriteria& crits,
             ModelComparisons& comps);

  // Appends a task under the next identifier and gives every criterion the new task's
  // pairs, not yet compared. Returns the identifier and (a copy of) the new record.
  // Callers ask can_add() first.
  std::pair<std::string, Json> add(const std::string& name);
  static Json empty_fields();
  void remove(const std::string& taskid);
  std::string name_for(const std::string& taskid) const;

  // Overall score: sum over the criteria of wins x weight, divided by the number of
  // tasks, rounded to 2 decimals, times 100, truncated. 0 without criteria.
  int rank_overall(const std::string& taskid) const;
  // Score under one criterion: weight x wins / number of tasks, rounded and truncated
  // the same way.
  int rank_for(const std::string& critid, const std::string& taskid) const;
  // The overall score of a task with these wins (one per criterion, in the criteria's
  // order) among `num` tasks, under these normalised weights: the rounding rank_overall
  // applies, so a score computed from assumed wins matches the one stored wins would give.
  static int overall_for(const std::vector<double>& weights, const std::vector<int>& wins,
                         std::size_t num);

 private:
  const ModelCriteria& _crits;
  ModelComparisons& _comps;
};

}  // namespace ordinex
