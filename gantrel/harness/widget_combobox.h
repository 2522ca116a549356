// Setting the text of a combo box, by name path, by report node or by screen point
// ("combobox set" prefix). An absent or empty text is refused.
#pragma once

#include <optional>
#include <string>

#include "widget_base.h"

namespace gantrel {

class WidgetCombobox : public WidgetBase {
 public:
  WidgetCombobox(GantrelHarness& harness, Client& client);

  AckNak combobox_set(const NamePath& set_path, const std::optional<std::string>& opt_id);
  AckNak combobox_set_on(const Json& item, const std::optional<std::string>& opt_id);
  AckNak combobox_set_at(const Json& x, const Json& y, const std::optional<std::string>& opt_id);

 private:
  AckNak _at(Response& response, const Json& x, const Json& y,
             const std::optional<std::string>& opt_id);
  PointStep _step(const std::optional<std::string>& opt_id);
};

}  // namespace gantrel
