// Finding a widget's node in a screen report by a path of names, one name per level from
// the root window down ("<unknown>" stands for an unnamed widget).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ack_nak.h"

namespace gantrel {

// Searches the nodes of `content` (an array of report nodes) for `path`, starting at the
// place `index` of the path. Depth first, in report order; when an earlier node of the
// right name does not lead to the rest of the path, later siblings of the same name are
// tried, so the first match in report order wins. Returns the node inside `content`, or
// nullptr when nothing is found (also for an empty path or a content that is not an
// array). Malformed nodes are skipped, never trusted.
const Json* search_content(const Json& content, const NamePath& path, std::size_t index = 0);

// True when the centre of the node found for `path` lies inside its own rectangle and the
// rectangle of every node above it up to its own toplevel (a widget scrolled out of its
// viewport, or one not mapped, whose rectangle is empty, is not in view); a toplevel is a
// node with "geometry", so a widget of a second window is measured against that window.
// Nodes without coordinates are not judged. False when nothing is found.
bool centre_in_view(const Json& content, const NamePath& path);

// The names of a path joined with "/" ("root/main/name").
std::string joined(const NamePath& path);

// Why `path` finds nothing, in words that help the reader fix it: the deepest part of the
// path that matched and the names found at the next level ("compare-progress not found
// under root/compare/compare-subframe; names there: compare-controls, compare-done").
std::string why_not_found(const Json& content, const NamePath& path);

// A screen's width and height in pixels.
using ScreenSize = std::pair<long long, long long>;

// Why a person cannot see the widget at `path` (found in `content`), or none when it is
// in view: it is not mapped (its rectangle is empty), its centre lies outside the
// rectangle of an ancestor within its own toplevel (another screen is shown, or it is
// scrolled away), or outside the screen when its size is known.
std::optional<std::string> why_not_in_view(const Json& content, const NamePath& path,
                                           const std::optional<ScreenSize>& screen);

// Every path under `under` (a path to a node, or empty for the whole content) whose last
// name is `name`, in report order.
std::vector<NamePath> paths_named(const Json& content, const std::string& name,
                                  const NamePath& under);

}  // namespace gantrel
