// Left click on a widget, by name path, by report node or by screen point. Checks that fail
// send nothing and name the step with the prefix "click" (WidgetBase); each result carries
// the operation's own name as its "rsp". The harness and client must outlive the object.
#pragma once

#include "widget_base.h"

namespace gantrel {

class WidgetClick : public WidgetBase {
 public:
  WidgetClick(GantrelHarness& harness, Client& client);

  // Clicks the centre of the widget at click_path, once a fresh report shows it shown and
  // enabled; fails when the path finds nothing, the wait runs out, or another widget covers
  // that point (the click is then refused, not made). "rsp": "click_left".
  AckNak click_left(const NamePath& click_path);
  // Clicks the centre of a report node's "coordinates"; fails on a missing node or one
  // without coordinates. "rsp": "click_left_on".
  AckNak click_left_on(const Json& item);
  // Clicks the screen point x, y (both integers, else refused). "rsp": "click_left_at".
  AckNak click_left_at(const Json& x, const Json& y);

 private:
  AckNak _at(Response& response, const Json& x, const Json& y);
};

}  // namespace gantrel
