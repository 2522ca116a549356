// Common steps of the widget operations. Every operation enters one of three steps with a
// Response tagged with the operation's name: the path step finds the widget's node in a
// screen report that is not older than the last command, the node step aims at the centre of the
// node's screen rectangle, and the point step (in each widget class) checks its arguments and sends
// its command. A check that fails sends nothing. The harness and client must outlive the object.
#pragma once

#include <functional>
#include <string>

#include "ack_nak.h"
#include "response.h"

namespace gantrel {

class Client;
class GantrelHarness;

class WidgetBase {
 public:
  WidgetBase(GantrelHarness& harness, Client& client, std::string prefix);
  virtual ~WidgetBase() = default;

 protected:
  // The point step of a widget class: checks, sends and makes the result.
  using PointStep = std::function<AckNak(Response&, const Json& x, const Json& y)>;

  // Path step: "{p} path" checks, the harness's actionable (a fresh report when needed, a
  // wait until the widget is shown and enabled), then the node step.
  AckNak _by_path(Response& response, const NamePath& path, const PointStep& at);
  // Node step: "{p} item" checks, then the point step at the centre of the node.
  AckNak _by_node(Response& response, const Json& item, const PointStep& at);
  // The coordinate checks of the point step, with the prefix itself.
  bool _coordinates_fail(Response& response, const Json& x, const Json& y);
  // The result of the program's answer to the action at x, y. When a widget was aimed at
  // by path and the answer names another widget as the one that got the events ("widget"),
  // the action failed: "the click at {x},{y} would land on {path}, which covers {aim}".
  const AckNak& _answer(Response& response, Json answer, const Json& x, const Json& y);

  GantrelHarness& _harness;
  Client& _client;
  std::string _prefix;  // "click", "set text", "lbox select", "combobox set"
  NamePath _aim;        // the path of an operation by name path, sent as the command's aim
};

// The centre of a node's "coordinates": the halves of x1 + x2 and of y1 + y2, rounded
// toward zero. A value that cannot be computed (a member missing or not a number) is null,
// which the point step then refuses as not an integer.
Json centre_x(const Json& coordinates);
Json centre_y(const Json& coordinates);

}  // namespace gantrel
