#include "ordered_json_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlec_logger/json_text.h"

namespace ordinex {

namespace {

using Json = nlohmann::ordered_json;

// Objects up to this size find a repeated key by a linear search; larger ones get an index.
constexpr std::size_t kLinearKeySearch = 16;

// One open array or object. Pointers stay valid: a container only grows while it is the
// innermost open one, and a value is never added to a container behind an open child.
// An object's members are gathered in a list of their own and put into the object when it
// closes, in one step at their final number: the object's own list holds its keys const,
// so each growth of it would copy every member, nested objects and all, where this list
// moves them.
using Members = std::vector<std::pair<std::string, Json>>;

// The positions of an object's keys in its member list, found by hashing: a table of
// positions with open addressing, so that indexing a key neither copies it nor allocates
// a node, as a map from key to position would for every member. Each slot keeps its key's
// hash, so that growing the table hashes no key again.
class KeyIndex {
 public:
  bool empty() const { return _slots.empty(); }

  // The position of key among members, if it is there; else `next` is recorded as its
  // position (the caller appends it there) and none is answered.
  std::optional<std::size_t> find_or_add(const Members& members, std::string_view key,
                                         std::size_t next) {
    if (_slots.empty()) index_first(members, next);
    if (2 * (_used + 1) > _slots.size()) grow();
    const std::size_t hash = std::hash<std::string_view>{}(key);
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = _slots[at];
      if (slot.position == kEmpty) {
        slot = Slot{hash, next};
        ++_used;
        return std::nullopt;
      }
      if (slot.hash == hash && members[slot.position].first == key) return slot.position;
    }
  }

 private:
  static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  struct Slot {
    std::size_t hash = 0;
    std::size_t position = kEmpty;
  };

  // The first `count` members (their keys are distinct), found so far by a linear search.
  void index_first(const Members& members, std::size_t count) {
    _slots.resize(std::bit_ceil(std::max<std::size_t>(64, 4 * count)));
    for (std::size_t position = 0; position < count; ++position)
      place(Slot{std::hash<std::string_view>{}(members[position].first), position});
    _used = count;
  }

  // A table twice as large holding the same positions.
  void grow() {
    std::vector<Slot> old = std::exchange(_slots, std::vector<Slot>(2 * _slots.size()));
    for (const Slot& slot : old)
      if (slot.position != kEmpty) place(slot);
  }

  void place(const Slot& slot) {
    const std::size_t mask = _slots.size() - 1;
    std::size_t at = slot.hash & mask;
    while (_slots[at].position != kEmpty) at = (at + 1) & mask;
    _slots[at] = slot;
  }

  std::vector<Slot> _slots;
  std::size_t _used = 0;
};

struct OpenValue {
  Json* value;
  Members members;
  KeyIndex key_positions;
};

class OrderedDomBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit OrderedDomBuilder(int max_depth) : _max_depth(max_depth) {}

  Json& root() { return _root; }
  const std::string& error() const { return _error; }

  bool null() override { return add(Json(nullptr)) != nullptr; }
  bool boolean(bool val) override { return add(Json(val)) != nullptr; }
  bool number_integer(number_integer_t val) override { return add(Json(val)) != nullptr; }
  bool number_unsigned(number_unsigned_t val) override { return add(Json(val)) != nullptr; }
  bool number_float(number_float_t val, const string_t& text) override {
    // JSON text cannot hold infinities: a number beyond the range of a double would be
    // written back as null.
    if (!std::isfinite(val)) {
      _error = "number out of range: " + text;
      return false;
    }
    return add(Json(val)) != nullptr;
  }
  bool string(string_t& val) override { return add(Json(std::move(val))) != nullptr; }
  bool binary(binary_t& val) override { return add(Json::binary(std::move(val))) != nullptr; }

  bool start_object(std::size_t) override { return open(Json::object()); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& val) override {
    _member = &member_slot(_open.back(), std::move(val));
    return true;
  }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    _error = without_exception_id(ex.what());
    return false;
  }

 private:
  static std::string without_exception_id(const std::string& what) {
    if (what.empty() || what.front() != '[') return what;
    const auto end = what.find("] ");
    return end == std::string::npos ? what : what.substr(end + 2);
  }

  Json* add(Json&& value) {
    if (_open.empty()) {
      _root = std::move(value);
      return &_root;
    }
    Json& container = *_open.back().value;
    if (container.is_array()) {
      auto& elements = container.get_ref<Json::array_t&>();
      elements.push_back(std::move(value));
      return &elements.back();
    }
    *_member = std::move(value);
    return _member;
  }

  bool open(Json&& empty) {
    if (static_cast<int>(_open.size()) >= _max_depth) {
      _error = "nested deeper than " + std::to_string(_max_depth) + " levels";
      return false;
    }
    Json* value = add(std::move(empty));
    _open.push_back(OpenValue{value, spare_members(), {}});
    return true;
  }

  // An empty member list, with room from an object closed before when there is one.
  Members spare_members() {
    if (_spare.empty()) return {};
    Members members = std::move(_spare.back());
    _spare.pop_back();
    return members;
  }

  bool close() {
    OpenValue& closing = _open.back();
    if (closing.value->is_object()) {
      auto& object = closing.value->get_ref<Json::object_t&>();
      object.reserve(closing.members.size());
      for (auto& [key, value] : closing.members)
        object.emplace_back(std::move(key), std::move(value));
      closing.members.clear();
      _spare.push_back(std::move(closing.members));
    }
    _open.pop_back();
    return true;
  }

  // The value slot of key in the innermost open object: the existing one for a repeated
  // key, else a new member appended at the end.
  Json& member_slot(OpenValue& object, std::string&& key) {
    auto& members = object.members;
    if (!object.key_positions.empty() || members.size() + 1 > kLinearKeySearch) {
      if (auto found = object.key_positions.find_or_add(members, key, members.size()))
        return members[*found].second;
    } else {
      for (auto& member : members) {
        if (member.first == key) return member.second;
      }
    }
    members.emplace_back(std::move(key), Json());
    return members.back().second;
  }

  const int _max_depth;
  Json _root;
  std::vector<OpenValue> _open;
  std::vector<Members> _spare;  // the member lists of closed objects, kept for their room
  Json* _member = nullptr;
  std::string _error;
};

}  // namespace

nlohmann::ordered_json OrderedJsonReader::parse(std::string_view text, int max_depth) {
  vorlec::reject_nul_bytes(text);
  OrderedDomBuilder builder(max_depth);
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
    throw vorlec::JsonError("invalid JSON: " + builder.error());
  }
  return std::move(builder.root());
}

}  // namespace ordinex
