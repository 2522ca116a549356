#include "wait_condition.h"

namespace gantrel {

namespace {

bool text_holds(const Json& value, const std::string& text) {
  if (value.is_string()) return value.get_ref<const std::string&>().find(text) != std::string::npos;
  if (!value.is_array()) return false;
  for (const Json& line : value)
    if (text_holds(line, text)) return true;
  return false;
}

}  // namespace

bool WaitCondition::met_by(const Json* node) const {
  if (node == nullptr || !node->is_object()) return false;
  if (_member.empty()) return true;
  auto it = node->find(_member);
  return it != node->end() && text_holds(*it, _text);
}

std::string WaitCondition::describe() const {
  if (_member.empty()) return "exists";
  return _member + " holds " + Json(_text).dump();
}

std::string WaitCondition::seen_in(const Json* node) const {
  if (node == nullptr || !node->is_object()) return "no widget at the path";
  if (_member.empty()) return "the widget";
  auto it = node->find(_member);
  if (it == node->end()) return "no " + _member;
  return _member + " " + it->dump();
}

}  // namespace gantrel
