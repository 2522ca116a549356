// What the criteria and the tasks share: an ordered map from identifier (a letter and a
// number, "c1" or "t1") to a record with a "name", in the order in which the records were
// added or read; lookups by identifier and by name; taking the next identifier from the
// collection's counter; renaming; and the two repairs after a document is loaded (the next
// number raised past every identifier in use, names made unique by appending "*").
// Callers are trusted: an absent identifier or a duplicate name ends the program.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "change_sink.h"
#include "id_counter.h"

namespace ordinex {

class ModelCollection {
 public:
  using Json = nlohmann::ordered_json;

  // The collection's words in its log lines, e.g. {"crits", "next_crit_id", "critid", 'c',
  // "criterion"}.
  struct Names {
    const char* collection;
    const char* next_number;
    const char* id_word;
    char prefix;
    const char* noun;
  };

  // Gaps of more steps than this between the next number and an identifier (only a hand-
  // edited file has them) are closed in one step with one warning instead of one per step.
  static constexpr int64_t kMaxWarnedSteps = 1000;

  ModelCollection(const Names& names, IdCounter& ids, ChangeSink& changes);
  ModelCollection(const ModelCollection&) = delete;
  ModelCollection& operator=(const ModelCollection&) = delete;

  // The map becomes empty ("new" in the document's vocabulary).
  void new_();
  // The map itself, not a copy; null after loading a document whose map is null.
  const Json& data() const { return _data; }
  // Adopts a loaded document's map.
  void set(Json data);
  // Lends the map out (into the document object being written) and takes it back; in
  // between the collection holds nothing. Neither is a change of the document.
  Json take_data();
  void put_data(Json data);

  std::vector<std::string> names() const;
  std::vector<std::string> ids() const;
  int num() const;
  bool exists(const std::string& name) const;

  // False, with one warning line, once the next number has reached the largest a document
  // keeps: another record would make a file that could not be read again.
  bool can_add() const;
  // Renames a record; the new name must not be in use.
  void update(const std::string& id, const std::string& newname);

  // Repairs after a load: next number above every identifier in use (for each identifier
  // in order, one warning "{collection}.check_and_fix: {next_number} {n} <= {id_word}
  // \"{id}\", incrementing" per step), then duplicate names made unique by appending "*"
  // (one warning "{collection}.check_and_fix: name \"{name}\" already exists" per "*").
  void check_and_fix();

 protected:
  Json* _find(const std::string& id);
  const Json* _find(const std::string& id) const;
  std::optional<std::string> _id_for(const std::string& name) const;
  // Aborts when the next number has reached the largest a document keeps.
  void _check_room() const;
  // Appends record under the next identifier, advancing the counter; answers the
  // identifier. A step of the caller's operation: reports nothing itself.
  std::string _append(Json record);

  const Names _names;
  IdCounter& _ids;
  ChangeSink& _changes;
  Json _data = Json::object();

 private:
  void _fix_next_id(ChangeSink::Operation& operation);
  void _fix_names(ChangeSink::Operation& operation);
};

}  // namespace ordinex
