// Saves the persisted members of a status object to a JSON file and loads them back.
//
// StatusFile knows no member itself: a subclass lists its persisted members once, in
// members(), each as persist("name", field); adding a member there is all it takes for it
// to be saved and loaded. The file holds one JSON object with the members in name order,
// written by the project's pretty JSON writer.
#pragma once

#include <algorithm>
#include <climits>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace ordinex {

class StatusFile {
 public:
  explicit StatusFile(std::string path) : _path(std::move(path)) {}
  virtual ~StatusFile() = default;
  StatusFile(const StatusFile&) = delete;
  StatusFile& operator=(const StatusFile&) = delete;

  // Fills the members from the file; writes the file with the defaults when it does not
  // exist. A file that cannot be read, is not JSON as a whole or not a JSON object, or a
  // member of the wrong type, keeps the defaults of what it cannot give, with one warning
  // line that tells which (an unreadable file with the system's reason); start-up goes on.
  void load();
  // Writes all persisted members. A file that cannot be written gives one error line
  // with the path and the system's reason; the program goes on.
  void save();

  const std::string& path() const { return _path; }

 protected:
  struct Member {
    std::string name;
    std::function<nlohmann::ordered_json()> get;
    // Takes the value read from the file; false when its type does not fit.
    std::function<bool(const nlohmann::ordered_json&)> set;
  };

  // Whether a value read from the file has exactly the type of the member: no silent
  // conversions (a position of 1.5 is refused, not cut to 1).
  template <class T>
  static bool fits(const nlohmann::ordered_json& value) {
    if constexpr (std::is_same_v<T, std::vector<int>>) {
      return value.is_array() && std::all_of(value.begin(), value.end(), [](const auto& e) {
               return e.is_number_integer() && e >= INT_MIN && e <= INT_MAX;
             });
    } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
      return value.is_array() &&
             std::all_of(value.begin(), value.end(), [](const auto& e) { return e.is_string(); });
    } else {
      return true;  // other types rely on the conversion's own check
    }
  }

  template <class T>
  static Member persist(std::string name, T& field) {
    return Member{std::move(name), [&field] { return nlohmann::ordered_json(field); },
                  [&field](const nlohmann::ordered_json& value) {
                    if (!fits<T>(value)) return false;
                    try {
                      field = value.get<T>();
                      return true;
                    } catch (const nlohmann::json::exception&) {
                      return false;
                    }
                  }};
  }

  // The persisted members; their order here does not matter (the file is in name order).
  virtual std::vector<Member> members() = 0;

 private:
  std::vector<Member> _members_by_name();
  // The whole file; false with the system's reason when it cannot be read.
  bool _read_text(std::string& text, std::string& reason) const;
  std::string _path;
};

}  // namespace ordinex
