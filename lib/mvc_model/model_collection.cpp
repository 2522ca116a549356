/*
 * Keeps named records under numbered identifiers and upholds two rules: the counter stays above
 * the numbers in use, and names are unique. A loaded map may break both, so after set() comes
 * check_and_fix(), before records are added or renamed; _append() and update() abort on a clash
 * instead of repairing it. update() and check_and_fix() open their own change operation, while
 * _append() leaves that to its caller.
 */
#include "model_collection.h"

#include <unordered_set>

#include "model_support.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

ModelCollection::ModelCollection(const Names& names, IdCounter& ids, ChangeSink& changes)
    : _names(names), _ids(ids), _changes(changes) {}

void ModelCollection::new_() { _data = Json::object(); }

void ModelCollection::set(Json data) { _data = std::move(data); }

// Moving leaves _data null until put_data() returns the map, so no look-up belongs in between.
ModelCollection::Json ModelCollection::take_data() { return std::move(_data); }

void ModelCollection::put_data(Json data) { _data = std::move(data); }

ModelCollection::Json* ModelCollection::_find(const std::string& id) {
  return model_support::find_member(_data, id);
}

const ModelCollection::Json* ModelCollection::_find(const std::string& id) const {
  return model_support::find_member(_data, id);
}

// A linear search in map order: while a loaded map still holds duplicates, the first record with
// the name is found.
std::optional<std::string> ModelCollection::_id_for(const std::string& name) const {
  for (const auto& member : _data.items()) {
    if (member.value()["name"] == name) return member.key();
  }
  return std::nullopt;
}

std::vector<std::string> ModelCollection::names() const {
  std::vector<std::string> result;
  for (const auto& member : _data.items()) result.push_back(member.value()["name"]);
  return result;
}

std::vector<std::string> ModelCollection::ids() const {
  std::vector<std::string> result;
  for (const auto& member : _data.items()) result.push_back(member.key());
  return result;
}

int ModelCollection::num() const { return static_cast<int>(_data.size()); }

bool ModelCollection::exists(const std::string& name) const { return _id_for(name).has_value(); }

// Tests the same limit as _check_room(), but as a question: callers can refuse the addition here,
// whereas there the same state ends the program.
bool ModelCollection::can_add() const {
  if (_ids.next() < model_support::kMaxNextNumber) return true;
  svc_core::log->warn(std::string(_names.collection) + ".add: " + _names.next_number + " " +
                      std::to_string(_ids.next()) + " is the largest a document keeps, no " +
                      _names.noun + " added");
  return false;
}

void ModelCollection::_check_room() const {
  if (_ids.next() >= model_support::kMaxNextNumber) {
    svc_core::abort(std::string("add(): no ") + _names.id_word + " left: " + _names.next_number +
                    " " + std::to_string(_ids.next()));
  }
}

std::string ModelCollection::_append(Json record) {
  // A char plus a std::string joins text: prefix 'c' and next number 7 give "c7", and the counter
  // moves on to 8.
  const std::string id = _names.prefix + std::to_string(_ids.next());
  _ids.advance();
  if (_find(id))
    svc_core::abort(std::string("add(): ") + _names.id_word + " already exists: " + id);
  model_support::append_member(_data, id, std::move(record));
  return id;
}

void ModelCollection::update(const std::string& id, const std::string& newname) {
  const std::string origin = std::string("update(): ") + _names.id_word + " " + id;
  // exists() does not leave out the record being renamed, so passing its present name aborts as
  // well.
  if (exists(newname)) svc_core::abort(origin + ", name already exists: \"" + newname + "\"");
  Json* record = _find(id);
  if (!record) svc_core::abort(origin + " does not exist");
  ChangeSink::Operation operation(_changes);
  (*record)["name"] = newname;
  operation.changed();
  operation.finish();
}

void ModelCollection::check_and_fix() {
  if (_data.is_null())
    svc_core::abort(std::string(_names.collection) + ".check_and_fix: _data is None");
  ChangeSink::Operation operation(_changes);
  _fix_next_id(operation);
  _fix_names(operation);
  operation.finish();
}

void ModelCollection::_fix_next_id(ChangeSink::Operation& operation) {
  const std::string origin = std::string(_names.collection) + ".check_and_fix: ";
  for (const auto& member : _data.items()) {
    const std::string& id = member.key();
    const auto number = model_support::id_number(id, _names.prefix);
    if (!number) svc_core::abort(origin + _names.id_word + " invalid: \"" + id + "\"");
    while (_ids.next() <= *number) {
      svc_core::log->warn(origin + _names.next_number + " " + std::to_string(_ids.next()) +
                          " <= " + _names.id_word + " \"" + id + "\", incrementing");
      // Closing the gap takes *number - next + 1 steps. From 1 to "c1001" that is 1001, so the
      // counter jumps to 1002 after one warning; up to "c1000" it takes 1000 single steps.
      if (*number - _ids.next() >= kMaxWarnedSteps) {
        _ids.set(*number + 1);
      } else {
        _ids.advance();
      }
      operation.changed();
    }
  }
}

void ModelCollection::_fix_names(ChangeSink::Operation& operation) {
  std::unordered_set<std::string> seen;
  for (auto& member : _data.items()) {
    Json& record = member.value();
    std::string name = record["name"].get<std::string>();
    // Loops because the longer name may be taken too: of three records named A, the first keeps
    // its name, the second becomes A* and the third, tried as A and A*, ends as A**.
    while (seen.count(name) > 0) {
      svc_core::log->warn(std::string(_names.collection) + ".check_and_fix: name \"" + name +
                          "\" already exists");
      name += "*";
      record["name"] = name;
      operation.changed();
    }
    seen.insert(std::move(name));
  }
}

}  // namespace ordinex
