// Selecting list-box items by index, by name path, by report node or by screen point
// ("lbox select" prefix). `opt_ids` is a single index or an array of indexes; a single
// index is sent as a one-element array. Absent or empty ids (including the single index 0,
// which counts as empty; send [0] to select the first item) are refused.
#pragma once

#include "widget_base.h"

namespace gantrel {

class WidgetListbox : public WidgetBase {
 public:
  WidgetListbox(GantrelHarness& harness, Client& client);

  AckNak lbox_select(const NamePath& set_path, const Json& opt_ids);
  AckNak lbox_select_on(const Json& item, const Json& opt_ids);
  AckNak lbox_select_at(const Json& x, const Json& y, const Json& opt_ids);

 private:
  AckNak _at(Response& response, const Json& x, const Json& y, const Json& opt_ids);
  PointStep _step(const Json& opt_ids);
};

}  // namespace gantrel
