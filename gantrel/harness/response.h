// Builds the result of one harness operation. Each check returns true when it found a
// fault, and then turns the result into "nak" with a reason made of the message prefix
// `err` and the fault ("click path is empty"). `check_response` turns the program's
// answer into the result: an answer that carries a reason is passed on as "nak" under this
// operation's tag, anything else becomes a plain "ack".
#pragma once

#include <string>

#include "ack_nak.h"

namespace gantrel {

class Response {
 public:
  explicit Response(std::string tag);

  const std::string& tag() const { return _tag; }
  const AckNak& ack_nak() const { return _ack_nak; }

  // `val` absent (JSON null): "{err} is None".
  bool check_is_none(const Json& val, const std::string& err);
  // check_is_none, then, when `check_empty`, an empty text or array or the number 0:
  // "{err} is empty".
  bool check_is_set(const Json& val, const std::string& err, bool check_empty = true);
  // `item` absent (nullptr or JSON null): "{err} is not found".
  bool check_is_not_found(const Json* item, const std::string& err);
  // check_is_none, then an item without "coordinates": "{err} missing coordinates values".
  bool check_coordinates_set(const Json& item, const std::string& err);
  // x, then y, not an integer: "{err} x-coordinate is not an integer" (or y-).
  bool check_coordinate_values(const Json& x, const Json& y, const std::string& err);

  // If the answer holds "reason", sets its "rsp" to the tag and returns true.
  bool check_for_failure(Json& answer);
  // Makes the result from the program's answer and returns it.
  const AckNak& check_response(Json answer);

  // Sets the result to `failure` under this tag (a failure found by another step).
  const AckNak& take_failure(const AckNak& failure);

 private:
  bool _check_is_empty(const Json& val, const std::string& err);
  bool _check_missing_coord(const Json& item, const std::string& err);
  bool _check_is_not_int(const Json& val, const std::string& name, const std::string& err);
  bool _fail(const std::string& reason);

  std::string _tag;
  AckNak _ack_nak;
};

}  // namespace gantrel
