// Hosts for tests that build a screen or a part of one without the main window. They keep
// what the screen asked of them, so that a test reads which names it gave, whether it took
// its revealer back, and which warnings, refreshes and screens it asked for.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/screen_host.h"

namespace ordinex::testing {

class RecordingNames : public AutomationNames {
 public:
  void set_name(const tk::Widget& widget, const std::string& name) override {
    _names[widget.path()] = name;
  }
  void add_revealer(const tk::Widget& owner, Revealer revealer) override {
    _revealers[owner.path()] = std::move(revealer);
  }
  void remove_revealer(const tk::Widget& owner) override { _revealers.erase(owner.path()); }

  // The name given to the widget at path, or "" when none was.
  std::string name_of(const std::string& path) const {
    auto it = _names.find(path);
    return it == _names.end() ? "" : it->second;
  }
  // The path of the widget named name last, or "" when none was.
  std::string path_of(const std::string& name) const {
    std::string path;
    for (const auto& [p, n] : _names)
      if (n == name) path = p;
    return path;
  }
  bool has_revealer(const std::string& path) const { return _revealers.count(path) > 0; }
  // Asks the revealer of owner path about name, as the agent's "see" does.
  bool reveal(const std::string& path, const std::string& name) const {
    auto it = _revealers.find(path);
    return it != _revealers.end() && it->second(name);
  }

 private:
  std::map<std::string, std::string> _names;
  std::map<std::string, Revealer> _revealers;
};

class RecordingHost : public ScreenHost {
 public:
  void update_screen() override { ++screen_updates; }
  void show_warning(const std::string& msg) override { warnings.push_back(msg); }
  void clear_warning() override { warnings.push_back(""); }
  void show_main_frame() override { ++main_frames; }
  void show_compare_frame(const std::string& critid) override { compares.push_back(critid); }
  void show_best_frame() override { ++best_frames; }
  void rank_all(const std::vector<std::string>& critids) override { ranked_all.push_back(critids); }
  void update_results() override { ++results_updates; }
  AutomationNames& names() override { return recorded_names; }
  // Without a host: a dialog would show itself, so tests of screens avoid them.
  DlgboxWrapper& dialogs() override { return dialog_boxes; }

  RecordingNames recorded_names;
  DlgboxWrapper dialog_boxes;
  std::vector<std::string> warnings;  // "" for a cleared warning line
  std::vector<std::string> compares;  // criteria whose compare screen was asked for
  int screen_updates = 0;
  int main_frames = 0;
  int results_updates = 0;
  int best_frames = 0;
  std::vector<std::vector<std::string>> ranked_all;  // each "Rank all" with its criteria
};

}  // namespace ordinex::testing
