// Finding a widget's node in a screen report by a path of names, one name per level from
// the root window down ("<unknown>" stands for an unnamed widget).
#pragma once

#include <cstddef>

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
// rectangle of every node above it (a widget scrolled out of its viewport, or one not
// mapped, whose rectangle is empty, is not in view). Nodes without coordinates are not
// judged. False when nothing is found.
bool centre_in_view(const Json& content, const NamePath& path);

}  // namespace gantrel
