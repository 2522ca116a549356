/*
 * Gathers the outcome of one operation in a single AckNak. The argument checks run before anything
 * is sent: each either returns false and leaves the result alone, or ends in `_fail`, which writes
 * the "nak" and hands back true so that the caller can stop at the first fault. Once an answer has
 * arrived, `check_response` replaces the result as a whole, and `take_failure` does the same with
 * another step's failure. In both cases the operation's own tag stays in `rsp`.
 */
#include "response.h"

#include <utility>

namespace gantrel {

namespace {

// A text for the result from an answer member that should be a text but may not be.
std::string as_text(const Json& val) {
  return val.is_string() ? val.get<std::string>() : val.dump();
}

}  // namespace

Response::Response(std::string tag) : _tag(std::move(tag)) { _ack_nak.rsp = _tag; }

// Overwrites the previous reason, so after several failed checks only the last fault is kept.
bool Response::_fail(const std::string& reason) {
  _ack_nak.value = "nak";
  _ack_nak.reason = reason;
  return true;
}

bool Response::check_is_none(const Json& val, const std::string& err) {
  if (!val.is_null()) return false;
  return _fail(err + " is None");
}

bool Response::_check_is_empty(const Json& val, const std::string& err) {
  // Numbers compare by value, so 0.0 is empty too. An option id given as 0 is therefore refused,
  // while the array [0] passes. An empty object or `false` does not count as empty.
  bool empty = (val.is_string() && val.get_ref<const std::string&>().empty()) ||
               (val.is_array() && val.empty()) || (val.is_number() && val == 0);
  if (!empty) return false;
  return _fail(err + " is empty");
}

bool Response::check_is_set(const Json& val, const std::string& err, bool check_empty) {
  if (check_is_none(val, err)) return true;
  return check_empty && _check_is_empty(val, err);
}

bool Response::check_is_not_found(const Json* item, const std::string& err) {
  if (item != nullptr && !item->is_null()) return false;
  return _fail(err + " is not found");
}

bool Response::_check_missing_coord(const Json& item, const std::string& err) {
  if (item.is_object() && item.contains("coordinates")) return false;
  return _fail(err + " missing coordinates values");
}

bool Response::check_coordinates_set(const Json& item, const std::string& err) {
  if (check_is_none(item, err)) return true;
  return _check_missing_coord(item, err);
}

bool Response::_check_is_not_int(const Json& val, const std::string& name, const std::string& err) {
  // Goes by the JSON type, not the value: 3.0 is refused like 2.5.
  if (val.is_number_integer()) return false;
  return _fail(err + " " + name + "-coordinate is not an integer");
}

bool Response::check_coordinate_values(const Json& x, const Json& y, const std::string& err) {
  if (_check_is_not_int(x, "x", err)) return true;
  return _check_is_not_int(y, "y", err);
}

bool Response::check_for_failure(Json& answer) {
  if (!answer.is_object() || !answer.contains("reason")) return false;
  answer["rsp"] = _tag;
  return true;
}

const AckNak& Response::check_response(Json answer) {
  if (check_for_failure(answer)) {
    // An answer that carries a reason failed, whatever its value says.
    _ack_nak.value = "nak";
    // A reason that is not a text is written as JSON, so the number 5 becomes "5".
    _ack_nak.reason = as_text(answer["reason"]);
  } else {
    _ack_nak.value = "ack";
    // Clears a reason left by an earlier failed check, which would otherwise travel with the
    // "ack".
    _ack_nak.reason.reset();
  }
  return _ack_nak;
}

const AckNak& Response::take_failure(const AckNak& failure) {
  _ack_nak = failure;
  // `failure` arrives with the tag of the step that found it; the caller must see the operation it
  // called.
  _ack_nak.rsp = _tag;
  return _ack_nak;
}

}  // namespace gantrel
