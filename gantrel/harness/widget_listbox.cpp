/*
 * Sends one selection command for a list box given as a path, a node or a point, with all three
 * forms ending in _at.
 */
#include "widget_listbox.h"

#include "client.h"

namespace gantrel {

WidgetListbox::WidgetListbox(GantrelHarness& harness, Client& client)
    : WidgetBase(harness, client, "lbox select") {}

WidgetBase::PointStep WidgetListbox::_step(const Json& opt_ids) {
  // opt_ids is captured by reference and must stay alive until the operation returns.
  return
      [this, &opt_ids](Response& r, const Json& x, const Json& y) { return _at(r, x, y, opt_ids); };
}

AckNak WidgetListbox::lbox_select(const NamePath& set_path, const Json& opt_ids) {
  Response response("lbox_select");
  return _by_path(response, set_path, _step(opt_ids));
}

AckNak WidgetListbox::lbox_select_on(const Json& item, const Json& opt_ids) {
  Response response("lbox_select_on");
  return _by_node(response, item, _step(opt_ids));
}

AckNak WidgetListbox::lbox_select_at(const Json& x, const Json& y, const Json& opt_ids) {
  Response response("lbox_select_at");
  return _at(response, x, y, opt_ids);
}

AckNak WidgetListbox::_at(Response& response, const Json& x, const Json& y, const Json& opt_ids) {
  // Checks the ids as given, before wrapping: a bare 0 counts as empty here, but as [0] it would
  // not.
  if (response.check_is_set(opt_ids, "lbox select opt_ids")) return response.ack_nak();
  // 3 becomes [3]; an array goes on unchanged.
  Json ids = opt_ids.is_array() ? opt_ids : Json::array({opt_ids});
  if (_coordinates_fail(response, x, y)) return response.ack_nak();
  return _answer(response, _client.lbox_select(x, y, ids, _aim), x, y);
}

}  // namespace gantrel
