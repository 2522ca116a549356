/*
 * Sends one combo box command for a target given as a path, a node or a point. _step binds the
 * option to the point step that WidgetBase calls with the centre; the point form goes straight to
 * _at.
 */
#include "widget_combobox.h"

#include "client.h"

namespace gantrel {

WidgetCombobox::WidgetCombobox(GantrelHarness& harness, Client& client)
    : WidgetBase(harness, client, "combobox set") {}

WidgetBase::PointStep WidgetCombobox::_step(const std::optional<std::string>& opt_id) {
  // Holds opt_id by reference, so the step must not outlive the caller's argument; it is used only
  // within the same call.
  return
      [this, &opt_id](Response& r, const Json& x, const Json& y) { return _at(r, x, y, opt_id); };
}

AckNak WidgetCombobox::combobox_set(const NamePath& set_path,
                                    const std::optional<std::string>& opt_id) {
  Response response("combobox_set");
  return _by_path(response, set_path, _step(opt_id));
}

AckNak WidgetCombobox::combobox_set_on(const Json& item, const std::optional<std::string>& opt_id) {
  Response response("combobox_set_on");
  return _by_node(response, item, _step(opt_id));
}

AckNak WidgetCombobox::combobox_set_at(const Json& x, const Json& y,
                                       const std::optional<std::string>& opt_id) {
  Response response("combobox_set_at");
  return _at(response, x, y, opt_id);
}

AckNak WidgetCombobox::_at(Response& response, const Json& x, const Json& y,
                           const std::optional<std::string>& opt_id) {
  Json value = opt_id ? Json(*opt_id) : Json();
  // Comes before the send because *opt_id below needs a value; when both the option and the point
  // are bad, the option is the one reported.
  if (response.check_is_set(value, "combobox set opt_id")) return response.ack_nak();
  if (_coordinates_fail(response, x, y)) return response.ack_nak();
  return _answer(response, _client.combobox_set(x, y, *opt_id, _aim), x, y);
}

}  // namespace gantrel
