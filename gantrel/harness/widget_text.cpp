/*
 * Sends one typing command for a target given as a path, a node or a point. The path and node
 * forms wrap the text in a point step for WidgetBase; the point form calls _at itself.
 */
#include "widget_text.h"

#include "client.h"

namespace gantrel {

WidgetText::WidgetText(GantrelHarness& harness, Client& client)
    : WidgetBase(harness, client, "set text") {}

WidgetBase::PointStep WidgetText::_step(const std::optional<std::string>& msg) {
  // Refers to the caller's msg without copying it, so the step is valid only during that call.
  return [this, &msg](Response& r, const Json& x, const Json& y) { return _at(r, x, y, msg); };
}

AckNak WidgetText::set_text(const NamePath& set_path, const std::optional<std::string>& msg) {
  Response response("set_text");
  return _by_path(response, set_path, _step(msg));
}

AckNak WidgetText::set_text_on(const Json& item, const std::optional<std::string>& msg) {
  Response response("set_text_on");
  return _by_node(response, item, _step(msg));
}

AckNak WidgetText::set_text_at(const Json& x, const Json& y,
                               const std::optional<std::string>& msg) {
  Response response("set_text_at");
  return _at(response, x, y, msg);
}

AckNak WidgetText::_at(Response& response, const Json& x, const Json& y,
                       const std::optional<std::string>& msg) {
  Json msg_value = msg ? Json(*msg) : Json();
  // The false lets an empty text through, so only an absent msg stops here, ahead of the
  // dereference below.
  if (response.check_is_set(msg_value, "set text msg", false)) return response.ack_nak();
  if (_coordinates_fail(response, x, y)) return response.ack_nak();
  return _answer(response, _client.set_text(x, y, *msg, _aim), x, y);
}

}  // namespace gantrel
