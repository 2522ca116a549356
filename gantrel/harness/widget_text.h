// Typing a text into a widget (the program empties it first), by name path, by report node
// or by screen point. Checks that fail send nothing and name the step with the prefix
// "set text" (WidgetBase); an absent msg is refused ("set text msg ..."), an empty one is
// sent and empties the field. Each result carries the operation's own name as its "rsp".
// The harness and client must outlive the object.
#pragma once

#include <optional>
#include <string>

#include "widget_base.h"

namespace gantrel {

class WidgetText : public WidgetBase {
 public:
  WidgetText(GantrelHarness& harness, Client& client);

  // Types msg into the widget at set_path, once a fresh report shows it shown and enabled;
  // fails as click_left does on a path that finds nothing or a covered widget.
  // "rsp": "set_text".
  AckNak set_text(const NamePath& set_path, const std::optional<std::string>& msg);
  // The same at the centre of a report node's "coordinates". "rsp": "set_text_on".
  AckNak set_text_on(const Json& item, const std::optional<std::string>& msg);
  // The same at the screen point x, y (both integers). "rsp": "set_text_at".
  AckNak set_text_at(const Json& x, const Json& y, const std::optional<std::string>& msg);

 private:
  AckNak _at(Response& response, const Json& x, const Json& y,
             const std::optional<std::string>& msg);
  PointStep _step(const std::optional<std::string>& msg);
};

}  // namespace gantrel
