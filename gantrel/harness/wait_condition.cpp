/*
 * Tests one report node against a wait condition and words the outcome for messages. A condition
 * is a kind plus one text whose meaning depends on the kind; the pattern and predicate factories
 * record a fault where the condition could never be tested. WidgetWait::wait_for looks at the
 * fault first, then calls met_by on each report and seen_in on the same node when it is not met,
 * and puts describe into the timeout message.
 */
#include "wait_condition.h"

namespace gantrel {

namespace {

// Searches nested lists by calling itself. An empty text is found in any string, but not in an
// empty list, which has no line to hold it.
bool text_holds(const Json& value, const std::string& text) {
  if (value.is_string()) return value.get_ref<const std::string&>().find(text) != std::string::npos;
  if (!value.is_array()) return false;
  // A match must lie within one line: "ab" is not found in ["a", "b"].
  for (const Json& line : value)
    if (text_holds(line, text)) return true;
  return false;
}

// The value as one text: a text as it is, a list of texts as its lines joined with line
// feeds; none for anything else.
std::optional<std::string> value_text(const Json& node) {
  auto it = node.find("value");
  if (it == node.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (!it->is_array()) return std::nullopt;
  std::string out;
  // ["a", "b"] gives "a\nb" and an empty list gives an empty text. One element that is not a text
  // makes the whole value none.
  for (std::size_t i = 0; i < it->size(); ++i) {
    if (!(*it)[i].is_string()) return std::nullopt;
    out += (i ? "\n" : "") + (*it)[i].get<std::string>();
  }
  return out;
}

}  // namespace

WaitCondition WaitCondition::value_matches(std::string pattern) {
  WaitCondition condition(Kind::value_matches, std::move(pattern));
  try {
    // Compiled once here, so that repeated polls reuse it, and from _text because pattern has been
    // moved from. If this throws, _pattern stays empty.
    condition._pattern.emplace(condition._text, std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    condition._fault = "invalid pattern " + Json(condition._text).dump() + ": " + e.what();
  }
  return condition;
}

WaitCondition WaitCondition::satisfies(Predicate predicate, std::string description) {
  WaitCondition condition(Kind::satisfies, std::move(description));
  condition._predicate = std::move(predicate);
  // Calling an empty std::function would throw; the fault makes met_by return before it gets
  // there.
  if (!condition._predicate) condition._fault = "no predicate given";
  return condition;
}

bool WaitCondition::met_by(const Json* node, const std::optional<std::string>& hidden) const {
  // The fault must be tested before the switch, because value_matches dereferences _pattern, which
  // is empty after a failed compile.
  if (node == nullptr || !node->is_object() || _fault) return false;
  switch (_kind) {
    case Kind::exists:
      return true;
    case Kind::value_holds:
    case Kind::state_holds: {
      auto it = node->find(_kind == Kind::value_holds ? "value" : "state");
      // A missing member is never met, not even when the text looked for is empty.
      return it != node->end() && text_holds(*it, _text);
    }
    case Kind::visible:
      return !hidden;
    case Kind::enabled: {
      auto it = node->find("state");
      // A node that reports no state counts as enabled.
      return it == node->end() || *it != "disabled";
    }
    case Kind::value_equals:
      // An absent optional never equals a text, so a missing or numeric value does not match even
      // an empty _text.
      return value_text(*node) == _text;
    case Kind::value_matches: {
      auto value = value_text(*node);
      return value && std::regex_match(*value, *_pattern);
    }
    case Kind::satisfies:
      return _predicate(*node);
  }
  return false;
}

std::string WaitCondition::describe() const {
  switch (_kind) {
    case Kind::exists:
      return "exists";
    case Kind::value_holds:
      return "value holds " + Json(_text).dump();
    case Kind::state_holds:
      return "state holds " + Json(_text).dump();
    case Kind::visible:
      return "is visible";
    case Kind::enabled:
      return "is enabled";
    case Kind::value_equals:
      return "value equals " + Json(_text).dump();
    case Kind::value_matches:
      return "value matches " + Json(_text).dump();
    case Kind::satisfies:
      return _text;
  }
  return "?";
}

// Reads the same member that met_by tests, so the message shows what the decision rested on.
std::string WaitCondition::seen_in(const Json* node,
                                   const std::optional<std::string>& hidden) const {
  if (node == nullptr || !node->is_object()) return "no widget at the path";
  switch (_kind) {
    case Kind::exists:
    case Kind::satisfies: {
      auto it = node->find("value");
      return it == node->end() ? "the widget" : "the widget with value " + it->dump();
    }
    case Kind::visible:
      return hidden.value_or("visible");
    case Kind::enabled:
    case Kind::state_holds: {
      auto it = node->find("state");
      return it == node->end() ? "no state" : "state " + it->dump();
    }
    // The three value conditions share this branch.
    default: {
      auto it = node->find("value");
      return it == node->end() ? "no value" : "value " + it->dump();
    }
  }
}

}  // namespace gantrel
