/*
 * Flattens the nested menus of a screen report into a list of label paths, each with its entry
 * object. from_report() starts at the menu bar, _walk_menu() descends one level per cascade and
 * extends the path by one label, and _store() adds or replaces the entry. Nodes of an unexpected
 * shape are passed over without an error.
 */
#include "menu_paths.h"

#include <cstddef>

namespace gantrel {

namespace {

bool is_menu(const Json& node) {
  if (!node.is_object()) return false;
  auto it = node.find("class");
  return it != node.end() && it->is_string() && it->get_ref<const std::string&>() == "Menu";
}

// The text member `key` of an object, or "" when it is absent or not a text.
std::string text_of(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

MenuPaths MenuPaths::from_report(const Json& report) {
  MenuPaths table;
  if (!report.is_object()) return table;
  auto children = report.find("children");
  if (children == report.end() || !children->is_array() || children->empty()) return table;
  const Json& menu_bar = children->front();
  if (is_menu(menu_bar)) table._walk_menu(menu_bar, {});
  return table;
}

void MenuPaths::_walk_menu(const Json& menu_node, const NamePath& path_so_far) {
  auto entries = menu_node.find("menu");
  if (entries == menu_node.end() || !entries->is_array()) return;
  auto children = menu_node.find("children");
  std::size_t cascade_count = 0;
  for (const Json& entry : *entries) {
    if (!entry.is_object()) continue;
    NamePath path = path_so_far;
    path.push_back(text_of(entry, "label"));
    if (text_of(entry, "type") != "cascade") {
      _store(std::move(path), entry);
      continue;
    }
    // Submenus are the menu's children in the order of its cascades.
    std::size_t k = cascade_count++;
    if (children != menu_node.end() && children->is_array() && k < children->size())
      _walk_menu((*children)[k], path);
  }
}

void MenuPaths::_store(NamePath path, const Json& entry) {
  for (auto& [known, stored] : _entries) {
    if (known == path) {
      stored = entry;
      return;
    }
  }
  _entries.emplace_back(std::move(path), entry);
}

// The pointer leads into the table and is valid only as long as the table lives.
const Json* MenuPaths::find(const NamePath& path) const {
  for (const auto& [known, entry] : _entries)
    if (known == path) return &entry;
  return nullptr;
}

std::vector<NamePath> MenuPaths::paths() const {
  std::vector<NamePath> out;
  out.reserve(_entries.size());
  for (const auto& entry : _entries) out.push_back(entry.first);
  return out;
}

}  // namespace gantrel
