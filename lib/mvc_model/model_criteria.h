// The document's criteria: an ordered map from criterion identifier ("c1", "c2", ...) to
// its record {"name", "rawrank", "rank", "context"}, in the order in which they were
// added or read. Keeps the normalised weights ("rank") up to date, keeps the comparison
// maps in step when criteria come and go, and repairs a loaded document's criteria.
// Callers are trusted: an absent identifier or a duplicate name ends the program.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ordinex {

class Model;

class ModelCriteria {
 public:
  using Json = nlohmann::ordered_json;

  explicit ModelCriteria(Model& model);
  ModelCriteria(const ModelCriteria&) = delete;
  ModelCriteria& operator=(const ModelCriteria&) = delete;

  // The map becomes empty ("new" in the document's vocabulary).
  void new_();
  // The map itself, not a copy; null after loading a document whose "crits" is null.
  const Json& data() const { return _data; }
  // Adopts a loaded document's "crits".
  void set(Json data);

  const Json& info_for(const std::string& critid) const;
  std::vector<std::string> names() const;
  std::vector<std::string> ids() const;
  int num() const;
  bool exists(const std::string& name) const;

  // False, with one warning line, once the next criterion number has reached the largest
  // a document keeps: another criterion would make a file that could not be read again.
  bool can_add() const;
  // Appends a criterion under the next identifier, gives it its comparison map with
  // every pair not yet compared, and recalculates the weights. Callers ask can_add() first.
  void add(const std::string& name);
  static Json empty_fields(const std::string& name);
  void remove(const std::string& critid);
  void update(const std::string& critid, const std::string& newname);
  std::optional<std::string> critid_for(const std::string& name) const;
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

  // Repairs after a load: next criterion number above every identifier in use, and
  // duplicate names made unique by appending "*". One warning per repair step.
  void check_and_fix();

 private:
  // The model lends the map into the document object that it writes, then takes it back.
  friend class DocumentLoan;

  Json* _find(const std::string& critid);
  const Json* _find(const std::string& critid) const;
  void _fix_next_id();
  void _fix_names();

  void report_change();

  Model& _model;
  Json _data = Json::object();
};

}  // namespace ordinex
