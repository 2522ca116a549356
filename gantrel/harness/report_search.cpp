#include "report_search.h"

#include <optional>
#include <utility>
#include <vector>

namespace gantrel {

namespace {

bool name_is(const Json& node, const std::string& name) {
  if (!node.is_object()) return false;
  auto it = node.find("name");
  return it != node.end() && it->is_string() && it->get_ref<const std::string&>() == name;
}

// search_content that also keeps the nodes passed on the way down, root first.
const Json* search_chain(const Json& content, const NamePath& path, std::size_t index,
                         std::vector<const Json*>& chain) {
  if (!content.is_array() || index >= path.size()) return nullptr;
  for (const Json& node : content) {
    if (!name_is(node, path[index])) continue;
    if (index + 1 == path.size()) return &node;
    auto children = node.find("children");
    if (children == node.end()) continue;
    chain.push_back(&node);
    if (const Json* found = search_chain(*children, path, index + 1, chain)) return found;
    chain.pop_back();
  }
  return nullptr;
}

struct Rect {
  long long x1, y1, x2, y2;
};

std::optional<Rect> rect_of(const Json& node) {
  auto it = node.find("coordinates");
  if (it == node.end() || !it->is_object()) return std::nullopt;
  Rect r{};
  for (auto [key, field] : {std::pair{"x1", &r.x1}, {"y1", &r.y1}, {"x2", &r.x2}, {"y2", &r.y2}}) {
    auto v = it->find(key);
    if (v == it->end() || !v->is_number_integer()) return std::nullopt;
    *field = v->get<long long>();
  }
  return r;
}

}  // namespace

bool centre_in_view(const Json& content, const NamePath& path) {
  std::vector<const Json*> chain;
  const Json* found = search_chain(content, path, 0, chain);
  if (found == nullptr) return false;
  auto own = rect_of(*found);
  if (!own) return true;
  long long cx = (own->x1 + own->x2) / 2, cy = (own->y1 + own->y2) / 2;
  chain.push_back(found);
  for (const Json* node : chain) {
    auto r = rect_of(*node);
    if (r && !(r->x1 <= cx && cx < r->x2 && r->y1 <= cy && cy < r->y2)) return false;
  }
  return true;
}

const Json* search_content(const Json& content, const NamePath& path, std::size_t index) {
  std::vector<const Json*> chain;
  return search_chain(content, path, index, chain);
}

}  // namespace gantrel
