// Typing a text into a widget (the program empties it first), by name path, by report node
// or by screen point ("set text" prefix). An empty text is sent: it empties the field.
#pragma once

#include <optional>
#include <string>

#include "widget_base.h"

namespace gantrel {

class WidgetText : public WidgetBase {
 public:
  WidgetText(GantrelHarness& harness, Client& client);

  AckNak set_text(const NamePath& set_path, const std::optional<std::string>& msg);
  AckNak set_text_on(const Json& item, const std::optional<std::string>& msg);
  AckNak set_text_at(const Json& x, const Json& y, const std::optional<std::string>& msg);

 private:
  AckNak _at(Response& response, const Json& x, const Json& y,
             const std::optional<std::string>& msg);
  PointStep _step(const std::optional<std::string>& msg);
};

}  // namespace gantrel
