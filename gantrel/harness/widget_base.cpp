/*
 * Takes a widget operation from a name path or a report node down to a screen point, then judges
 * the program's answer. _by_path finds the node and records the path in _aim, _by_node computes
 * the centre, and the derived class's point step sends the command and passes the answer to
 * _answer. One Response goes through all the steps and yields the result, whichever step ends the
 * operation.
 */
#include "widget_base.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "gantrel_harness.h"
#include "report_search.h"

namespace gantrel {

namespace {

// Sums in 64 bits before halving: 1010 and 1110 give 1060, -3 and 0 give -1.
Json half_sum(const Json& coordinates, const char* low_key, const char* high_key) {
  if (!coordinates.is_object()) return nullptr;
  auto low = coordinates.find(low_key);
  auto high = coordinates.find(high_key);
  if (low == coordinates.end() || high == coordinates.end()) return nullptr;
  if (low->is_number_integer() && high->is_number_integer())
    return (low->get<std::int64_t>() + high->get<std::int64_t>()) / 2;  // truncates toward 0
  // Also takes one integer with one fraction. trunc keeps the rounding of the integer branch: 10.5
  // and 20 give 15.
  if (low->is_number() && high->is_number())
    return static_cast<std::int64_t>(std::trunc((low->get<double>() + high->get<double>()) / 2));
  return nullptr;
}

}  // namespace

Json centre_x(const Json& coordinates) { return half_sum(coordinates, "x1", "x2"); }
Json centre_y(const Json& coordinates) { return half_sum(coordinates, "y1", "y2"); }

WidgetBase::WidgetBase(GantrelHarness& harness, Client& client, std::string prefix)
    : _harness(harness), _client(client), _prefix(std::move(prefix)) {}

AckNak WidgetBase::_by_path(Response& response, const NamePath& path, const PointStep& at) {
  if (response.check_is_set(Json(path), _prefix + " path")) return response.ack_nak();
  NodeResult found = _harness.actionable(path, response.tag());
  if (!found) return response.take_failure(found.failure());
  // Must be set before the point step runs, which sends _aim with the command and later compares
  // the answer with it.
  _aim = path;
  return _by_node(response, found.node(), at);
}

const AckNak& WidgetBase::_answer(Response& response, Json answer, const Json& x, const Json& y) {
  auto landed = answer.is_object() ? answer.find("widget") : answer.end();
  // Without an aim there is nothing to compare, and an answer that already carries a reason keeps
  // its own.
  if (!_aim.empty() && landed != answer.end() && landed->is_array() && !answer.contains("reason")) {
    NamePath names;
    for (const auto& name : *landed)
      names.push_back(name.is_string() ? name.get<std::string>() : "?");
    // The aim must be a prefix of the path that got the events: aim root/chart accepts
    // root/chart/chart-save but not root. The size test comes first because std::equal reads as
    // many names as the aim has.
    if (names.size() < _aim.size() || !std::equal(_aim.begin(), _aim.end(), names.begin())) {
      const std::string verb = _prefix == "click"      ? "click"
                               : _prefix == "set text" ? "typing"
                                                       : "selection";
      answer["value"] = "nak";
      answer["reason"] = "the " + verb + " at " + x.dump() + "," + y.dump() + " would land on " +
                         joined(names) + ", which covers " + joined(_aim);
    }
  }
  return response.check_response(std::move(answer));
}

AckNak WidgetBase::_by_node(Response& response, const Json& item, const PointStep& at) {
  // Must precede the lookup below, since operator[] on a const Json needs the key to exist.
  if (response.check_coordinates_set(item, _prefix + " item")) return response.ack_nak();
  const Json& coordinates = item["coordinates"];
  return at(response, centre_x(coordinates), centre_y(coordinates));
}

bool WidgetBase::_coordinates_fail(Response& response, const Json& x, const Json& y) {
  return response.check_coordinate_values(x, y, _prefix);
}

}  // namespace gantrel
