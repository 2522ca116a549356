// What GantrelHarness::wait_for waits for at a name path: the widget exists, or its
// "value" or "state" holds a given text. A text member holds the text when it contains
// it; a list value (a listbox's lines) when one of its lines contains it.
#pragma once

#include <string>

#include "ack_nak.h"

namespace gantrel {

class WaitCondition {
 public:
  static WaitCondition exists() { return WaitCondition("", ""); }
  static WaitCondition value_holds(std::string text) {
    return WaitCondition("value", std::move(text));
  }
  static WaitCondition state_holds(std::string text) {
    return WaitCondition("state", std::move(text));
  }

  // Whether the report node (null when the widget is not in the report) meets it.
  bool met_by(const Json* node) const;
  // The condition in words: "exists", "value holds \"done\"", "state holds \"normal\"".
  std::string describe() const;
  // What the node shows of the condition, for a message: "no widget at the path", or
  // the member read, e.g. "value \"working\"".
  std::string seen_in(const Json* node) const;

 private:
  WaitCondition(std::string member, std::string text)
      : _member(std::move(member)), _text(std::move(text)) {}

  std::string _member;  // "" (exists), "value" or "state"
  std::string _text;
};

}  // namespace gantrel
