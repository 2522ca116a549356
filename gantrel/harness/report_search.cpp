#include "report_search.h"

namespace gantrel {

namespace {

bool name_is(const Json& node, const std::string& name) {
  if (!node.is_object()) return false;
  auto it = node.find("name");
  return it != node.end() && it->is_string() && it->get_ref<const std::string&>() == name;
}

}  // namespace

const Json* search_content(const Json& content, const NamePath& path, std::size_t index) {
  if (!content.is_array() || index >= path.size()) return nullptr;
  for (const Json& node : content) {
    if (!name_is(node, path[index])) continue;
    if (index + 1 == path.size()) return &node;
    auto children = node.find("children");
    if (children == node.end()) continue;
    if (const Json* found = search_content(*children, path, index + 1)) return found;
  }
  return nullptr;
}

}  // namespace gantrel
