// AutomationNames for tests that build a screen part without the main window: keeps the
// name given to each widget path and the owners of revealers, so that a test reads what
// the part named and whether it took its revealer back.
#pragma once

#include <map>
#include <set>
#include <string>

#include "mvc_view/automation_names.h"

namespace ordinex::testing {

class RecordingNames : public AutomationNames {
 public:
  void set_name(const tk::Widget& widget, const std::string& name) override {
    _names[widget.path()] = name;
  }
  void add_revealer(const tk::Widget& owner, Revealer /*revealer*/) override {
    _revealers.insert(owner.path());
  }
  void remove_revealer(const tk::Widget& owner) override { _revealers.erase(owner.path()); }

  // The name given to the widget at path, or "" when none was.
  std::string name_of(const std::string& path) const {
    auto it = _names.find(path);
    return it == _names.end() ? "" : it->second;
  }
  bool has_revealer(const std::string& path) const { return _revealers.count(path) > 0; }

 private:
  std::map<std::string, std::string> _names;
  std::set<std::string> _revealers;
};

}  // namespace ordinex::testing
