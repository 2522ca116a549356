/*
 * Finds widgets in the node tree of a screen report by a path of names, and explains in words why
 * a path leads nowhere or to a widget out of view. The view checks take the ancestors that
 * search_chain() gathers and test the widget's centre against their rectangles, starting at its
 * own window. search_content() hands back a pointer into the report, so the report must outlive
 * it.
 */
#include "report_search.h"

#include <algorithm>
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
    // Siblings may share a name, so a node is kept only while the rest of the path is sought
    // beneath it and dropped again when that fails. On success chain holds the ancestors alone;
    // callers that need the found node add it themselves.
    chain.push_back(&node);
    if (const Json* found = search_chain(*children, path, index + 1, chain)) return found;
    chain.pop_back();
  }
  return nullptr;
}

struct Rect {
  long long x1, y1, x2, y2;
};

// Where a widget's own window starts in its chain of nodes (root first, the widget last):
// the last node that is a toplevel, told by its "geometry". A widget in a second window is
// measured against that window, not against the main window beneath it.
std::size_t own_window(const std::vector<const Json*>& chain) {
  std::size_t start = 0;
  // Later toplevels win: for main window, frame, dialog, button, with geometry on the first and
  // third, start ends as 2. With no geometry at all the chain counts from its root.
  for (std::size_t i = 0; i < chain.size(); ++i)
    if (chain[i]->is_object() && chain[i]->contains("geometry")) start = i;
  return start;
}

std::optional<Rect> rect_of(const Json& node) {
  auto it = node.find("coordinates");
  if (it == node.end() || !it->is_object()) return std::nullopt;
  Rect r{};
  for (auto [key, field] : {std::pair{"x1", &r.x1}, {"y1", &r.y1}, {"x2", &r.x2}, {"y2", &r.y2}}) {
    auto v = it->find(key);
    // One missing or non-integer corner makes the whole rectangle unknown, which callers treat as
    // no limit and not as a failure.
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
  for (std::size_t i = own_window(chain); i < chain.size(); ++i) {
    const Json* node = chain[i];
    auto r = rect_of(*node);
    // The right and bottom edges lie outside: a node from 10 to 20 holds centres 10 to 19. The
    // widget is tested too, so one of zero width, x1 = x2 = 10, fails here because its centre 10
    // is not below 10.
    if (r && !(r->x1 <= cx && cx < r->x2 && r->y1 <= cy && cy < r->y2)) return false;
  }
  return true;
}

const Json* search_content(const Json& content, const NamePath& path, std::size_t index) {
  std::vector<const Json*> chain;
  return search_chain(content, path, index, chain);
}

std::string joined(const NamePath& path) {
  std::string text;
  for (const std::string& name : path) text += (text.empty() ? "" : "/") + name;
  return text;
}

namespace {

constexpr std::size_t max_names_told = 25;

std::string name_of(const Json& node) {
  auto it = node.is_object() ? node.find("name") : node.end();
  return it != node.end() && it->is_string() ? it->get<std::string>() : "?";
}

// The deepest place of `path` reached from `content`: how many of its names matched
// (`best`) and the list of nodes in which the next name was looked for (`level`, null when
// the last matched node has no children).
struct Deepest {
  std::size_t best = 0;
  const Json* level = nullptr;
};

void deepest(const Json& content, const NamePath& path, std::size_t index, Deepest& out) {
  if (!content.is_array() || index >= path.size()) return;
  // Of several places equally deep the first with a list is kept, as a null level gives no names
  // to show. At the start best is 0 and level is null, so the root list is taken.
  if (index > out.best || (index == out.best && out.level == nullptr))
    out = Deepest{index, &content};
  for (const Json& node : content) {
    if (!name_is(node, path[index]) || index + 1 >= path.size()) continue;
    auto children = node.find("children");
    if (children != node.end())
      deepest(*children, path, index + 1, out);
    else if (index + 1 > out.best)
      out = Deepest{index + 1, nullptr};
  }
}

}  // namespace

std::string why_not_found(const Json& content, const NamePath& path) {
  if (path.empty()) return "the path is empty";
  Deepest found;
  deepest(content, path, 0, found);
  const std::size_t matched = found.best;
  const Json* level = found.level;
  // The last name of a path is not counted as matched, so for main/frame/ok with main and frame
  // matched, matched is 2 and missing is ok.
  const std::string& missing = path[std::min(matched, path.size() - 1)];
  std::string text = missing + " not found";
  if (matched > 0)
    text += " under " + joined(NamePath(path.begin(), path.begin() + static_cast<long>(matched)));
  std::vector<std::string> names;
  if (level != nullptr && level->is_array())
    for (const Json& node : *level) {
      std::string name = name_of(node);
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
  if (names.empty()) return text + "; nothing there";
  text += "; names there: ";
  for (std::size_t i = 0; i < names.size() && i < max_names_told; ++i)
    text += (i ? ", " : "") + names[i];
  if (names.size() > max_names_told) text += ", ...";
  return text;
}

std::optional<std::string> why_not_in_view(const Json& content, const NamePath& path,
                                           const std::optional<ScreenSize>& screen) {
  std::vector<const Json*> chain;
  const Json* found = search_chain(content, path, 0, chain);
  if (found == nullptr) return why_not_found(content, path);
  auto own = rect_of(*found);
  if (!own) return std::nullopt;
  if (own->x2 <= own->x1 || own->y2 <= own->y1) return joined(path) + " is not mapped";
  long long cx = (own->x1 + own->x2) / 2, cy = (own->y1 + own->y2) / 2;
  chain.push_back(found);
  // The widget itself is left out, as its own size was checked above. chain[i] was matched by
  // path[i], so the first i + 1 names are the path of the node that cuts it off.
  for (std::size_t i = own_window(chain); i + 1 < chain.size(); ++i) {
    auto r = rect_of(*chain[i]);
    if (r && !(r->x1 <= cx && cx < r->x2 && r->y1 <= cy && cy < r->y2))
      return joined(path) + " lies outside " +
             joined(NamePath(path.begin(), path.begin() + static_cast<long>(i) + 1)) +
             (r->x2 <= r->x1 || r->y2 <= r->y1 ? ", which is not mapped" : "");
  }
  if (screen && !(0 <= cx && cx < screen->first && 0 <= cy && cy < screen->second))
    return joined(path) + " lies outside the screen (" + std::to_string(screen->first) + "x" +
           std::to_string(screen->second) + ")";
  return std::nullopt;
}

namespace {

void collect_named(const Json& nodes, const std::string& name, NamePath& so_far,
                   std::vector<NamePath>& out) {
  if (!nodes.is_array()) return;
  for (const Json& node : nodes) {
    if (!node.is_object()) continue;
    so_far.push_back(name_of(node));
    // The walk goes on beneath a match, so a frame named ok that holds a button named ok gives
    // both paths, the outer one first.
    if (so_far.back() == name) out.push_back(so_far);
    auto children = node.find("children");
    if (children != node.end()) collect_named(*children, name, so_far, out);
    so_far.pop_back();
  }
}

}  // namespace

std::vector<NamePath> paths_named(const Json& content, const std::string& name,
                                  const NamePath& under) {
  std::vector<NamePath> out;
  if (under.empty()) {
    NamePath so_far;
    collect_named(content, name, so_far, out);
    return out;
  }
  const Json* top = search_content(content, under);
  if (top == nullptr) return out;
  auto children = top->find("children");
  if (children == top->end()) return out;
  // Starting from under makes the results full paths from the root; the node at under itself is
  // not among them.
  NamePath so_far = under;
  collect_named(*children, name, so_far, out);
  return out;
}

}  // namespace gantrel
