// Left click on a widget, by name path, by report node or by screen point ("click" prefix).
#pragma once

#include "widget_base.h"

namespace gantrel {

class WidgetClick : public WidgetBase {
 public:
  WidgetClick(GantrelHarness& harness, Client& client);

  AckNak click_left(const NamePath& click_path);
  AckNak click_left_on(const Json& item);
  AckNak click_left_at(const Json& x, const Json& y);

 private:
  AckNak _at(Response& response, const Json& x, const Json& y);
};

}  // namespace gantrel
