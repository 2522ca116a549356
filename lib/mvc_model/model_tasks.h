// The document's tasks, the options among which the user chooses: an ordered map from
// task identifier ("t1", "t2", ...) to its record {"name"}, in the order in which they
// were added or read. Also computes the scores: per criterion and overall, whole numbers
// on a scale of 100, from the wins of the pairwise comparisons and the criteria's
// weights. Callers are trusted: an absent identifier or a duplicate name ends the program.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace ordinex {

class Model;

class ModelTasks {
 public:
  using Json = nlohmann::ordered_json;

  explicit ModelTasks(Model& model);
  ModelTasks(const ModelTasks&) = delete;
  ModelTasks& operator=(const ModelTasks&) = delete;

  // The map becomes empty ("new" in the document's vocabulary).
  void new_();
  // The map itself, not a copy; null after loading a document whose "tasks" is null.
  const Json& data() const { return _data; }
  // Adopts a loaded document's "tasks".
  void set(Json data);

  std::vector<std::string> names() const;
  std::vector<std::string> ids() const;
  int num() const;
  bool exists(const std::string& name) const;

  // False, with one warning line, once the next task number has reached the largest a
  // document keeps: another task would make a file that could not be read again.
  bool can_add() const;
  // Appends a task under the next identifier and gives every criterion the new task's
  // pairs, not yet compared. Returns the identifier and (a copy of) the new record.
  // Callers ask can_add() first.
  std::pair<std::string, Json> add(const std::string& name);
  static Json empty_fields();
  void remove(const std::string& taskid);
  void update(const std::string& taskid, const std::string& newname);
  std::string name_for(const std::string& taskid) const;

  // Overall score: sum over the criteria of wins x weight, divided by the number of
  // tasks, rounded to 2 decimals, times 100, truncated. 0 without criteria.
  int rank_overall(const std::string& taskid) const;
  // Score under one criterion: weight x wins / number of tasks, rounded and truncated
  // the same way.
  int rank_for(const std::string& critid, const std::string& taskid) const;

  // Repairs after a load: next task number above every identifier in use, and duplicate
  // names made unique by appending "*". One warning per repair step.
  void check_and_fix();

 private:
  // The model lends the map into the document object that it writes, then takes it back.
  friend class DocumentLoan;

  Json* _find(const std::string& taskid);
  const Json* _find(const std::string& taskid) const;
  void _fix_next_id();
  void _fix_names();

  void report_change();

  Model& _model;
  Json _data = Json::object();
};

}  // namespace ordinex
