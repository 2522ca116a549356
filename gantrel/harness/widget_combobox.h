// Setting the text of a combo box, by name path, by report node or by screen point. Checks
// that fail send nothing and name the step with the prefix "combobox set" (WidgetBase); an
// absent or empty opt_id is refused ("combobox set opt_id ..."). Each result carries the
// operation's own name as its "rsp". The harness and client must outlive the object.
#pragma once

#include <optional>
#include <string>

#include "widget_base.h"

namespace gantrel {

class WidgetCombobox : public WidgetBase {
 public:
  WidgetCombobox(GantrelHarness& harness, Client& client);

  // Sets the combo box at set_path to opt_id, once a fresh report shows it shown and
  // enabled; fails as click_left does on a path that finds nothing or a covered widget.
  // "rsp": "combobox_set".
  AckNak combobox_set(const NamePath& set_path, const std::optional<std::string>& opt_id);
  // The same at the centre of a report node's "coordinates". "rsp": "combobox_set_on".
  AckNak combobox_set_on(const Json& item, const std::optional<std::string>& opt_id);
  // The same at the screen point x, y (both integers). "rsp": "combobox_set_at".
  AckNak combobox_set_at(const Json& x, const Json& y, const std::optional<std::string>& opt_id);

 private:
  AckNak _at(Response& response, const Json& x, const Json& y,
             const std::optional<std::string>& opt_id);
  PointStep _step(const std::optional<std::string>& opt_id);
};

}  // namespace gantrel
