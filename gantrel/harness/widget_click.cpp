/*
 * Brings a click target given as a path, a node or a point to one left-click command. The path and
 * node forms reach _at through WidgetBase with the computed centre, while the point form calls it
 * directly.
 */
#include "widget_click.h"

#include "client.h"

namespace gantrel {

WidgetClick::WidgetClick(GantrelHarness& harness, Client& client)
    : WidgetBase(harness, client, "click") {}

AckNak WidgetClick::click_left(const NamePath& click_path) {
  Response response("click_left");
  return _by_path(response, click_path,
                  [this](Response& r, const Json& x, const Json& y) { return _at(r, x, y); });
}

AckNak WidgetClick::click_left_on(const Json& item) {
  Response response("click_left_on");
  return _by_node(response, item,
                  [this](Response& r, const Json& x, const Json& y) { return _at(r, x, y); });
}

AckNak WidgetClick::click_left_at(const Json& x, const Json& y) {
  Response response("click_left_at");
  return _at(response, x, y);
}

AckNak WidgetClick::_at(Response& response, const Json& x, const Json& y) {
  // A refused coordinate returns here, before the client is called.
  if (_coordinates_fail(response, x, y)) return response.ack_nak();
  return _answer(response, _client.click_left(x, y, _aim), x, y);
}

}  // namespace gantrel
