// The value every driving operation of the harness returns: the operation's tag, "ack" or
// "nak", and on failure the reason. A result that holds a reason is a failure, and its
// value is then "nak" (a missing answer comes back with the reason "response is empty").
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace gantrel {

// Report nodes, command and answer objects: JSON objects that keep their member order.
using Json = nlohmann::ordered_json;

// A path of widget names from the root down, or of menu labels from the menu bar down.
using NamePath = std::vector<std::string>;

struct AckNak {
  std::string rsp;    // the harness operation the test called, e.g. "click_left_at"
  std::string value;  // "ack" or "nak"
  std::optional<std::string> reason;

  bool failed() const { return reason.has_value(); }

  // The result as an object: rsp, value and, on failure, reason.
  Json to_json() const {
    Json out = {{"rsp", rsp}, {"value", value}};
    if (reason) out["reason"] = *reason;
    return out;
  }
};

}  // namespace gantrel
