// What GantrelHarness::wait_for waits for at a name path. exists(): the widget is in the
// report. value_holds / state_holds: its "value" or "state" contains a text (a list value,
// a listbox's lines, when one of its lines does). visible(): a person can see it (mapped,
// its centre within its own and every ancestor's rectangle and the screen). enabled(): its
// state is not "disabled". value_equals / value_matches: its value is exactly the text, or
// matches the regular expression as a whole (ECMAScript syntax over the UTF-8 bytes, so a
// "." matches one byte; a list value is its lines joined with line feeds). satisfies: a test's own
// predicate over the report node.
#pragma once

#include <functional>
#include <optional>
#include <regex>
#include <string>

#include "ack_nak.h"

namespace gantrel {

class WaitCondition {
 public:
  using Predicate = std::function<bool(const Json& node)>;

  static WaitCondition exists() { return WaitCondition(Kind::exists, ""); }
  static WaitCondition value_holds(std::string text) {
    return WaitCondition(Kind::value_holds, std::move(text));
  }
  static WaitCondition state_holds(std::string text) {
    return WaitCondition(Kind::state_holds, std::move(text));
  }
  static WaitCondition visible() { return WaitCondition(Kind::visible, ""); }
  static WaitCondition enabled() { return WaitCondition(Kind::enabled, ""); }
  static WaitCondition value_equals(std::string text) {
    return WaitCondition(Kind::value_equals, std::move(text));
  }
  // A pattern that is not a valid regular expression makes wait_for fail at once.
  static WaitCondition value_matches(std::string pattern);
  // `description` names the predicate in messages ("has three rows").
  static WaitCondition satisfies(Predicate predicate, std::string description);

  // Whether the report node (null when the widget is not in the report) meets it;
  // `hidden_because` is why the node is not in view, or none when it is.
  bool met_by(const Json* node, const std::optional<std::string>& hidden_because = {}) const;
  // The condition in words: "exists", "value holds \"done\"", "is visible".
  std::string describe() const;
  // What the node shows of the condition, for a message: "no widget at the path", or
  // the member read, e.g. "value \"working\"".
  std::string seen_in(const Json* node,
                      const std::optional<std::string>& hidden_because = {}) const;
  // Why the condition can never be met (an invalid pattern), or none.
  const std::optional<std::string>& fault() const { return _fault; }

 private:
  enum class Kind {
    exists,
    value_holds,
    state_holds,
    visible,
    enabled,
    value_equals,
    value_matches,
    satisfies
  };
  WaitCondition(Kind kind, std::string text) : _kind(kind), _text(std::move(text)) {}

  Kind _kind;
  std::string _text;  // the text, the pattern or the predicate's description
  std::optional<std::regex> _pattern;
  Predicate _predicate;
  std::optional<std::string> _fault;
};

}  // namespace gantrel
