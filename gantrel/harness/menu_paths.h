// The table from paths of menu labels ("File", "Save As...") to the menu entry objects of
// a screen report, in the order in which the paths were found.
#pragma once

#include <utility>
#include <vector>

#include "ack_nak.h"

namespace gantrel {

class MenuPaths {
 public:
  // Builds the table from a screen report whose root's first child is the menu bar (a node
  // of class "Menu"); any other report gives an empty table. The k-th "cascade" entry of a
  // menu is described by the k-th node of that menu's children; every other entry is
  // stored under its path of labels. A path found twice keeps its first place and takes
  // the later entry.
  static MenuPaths from_report(const Json& report);

  // The entry stored under `path`, or nullptr.
  const Json* find(const NamePath& path) const;

  // Every stored path, in the order in which it was found.
  std::vector<NamePath> paths() const;

  bool empty() const { return _entries.empty(); }
  std::size_t size() const { return _entries.size(); }

 private:
  void _walk_menu(const Json& menu_node, const NamePath& path_so_far);
  void _store(NamePath path, const Json& entry);

  std::vector<std::pair<NamePath, Json>> _entries;
};

}  // namespace gantrel
