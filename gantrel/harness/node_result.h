// What a look-up in the screen report gives: the JSON value found (a report node, a menu
// entry, the content), or the failure result that says why there is none.
#pragma once

#include <optional>
#include <utility>

#include "ack_nak.h"

namespace gantrel {

class NodeResult {
 public:
  static NodeResult found(Json node) { return NodeResult(std::move(node), {}); }
  static NodeResult failure(AckNak result) { return NodeResult(std::nullopt, std::move(result)); }

  bool ok() const { return _node.has_value(); }
  explicit operator bool() const { return ok(); }

  // The value found; only meaningful when ok().
  const Json& node() const { return *_node; }
  // The failure result; only meaningful when !ok().
  const AckNak& failure() const { return _failure; }

 private:
  NodeResult(std::optional<Json> node, AckNak failure)
      : _node(std::move(node)), _failure(std::move(failure)) {}

  std::optional<Json> _node;
  AckNak _failure;
};

}  // namespace gantrel
