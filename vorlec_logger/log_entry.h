// The record that every logging call builds and hands to its output mode, and the message
// parts it carries. Parts keep their value (numbers are not formatted) until a mode
// renders the entry, so that a call in normal mode only copies and queues.
#pragma once

#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "msg_part.h"
#include "part_list.h"

namespace vorlec {

struct LogEntry {
  bool always = false;
  bool verbose = true;
  double dts = 0.0;
  std::optional<std::string> prefix;
  PartList msgs;
  std::optional<std::string> user_pfx;
  std::optional<std::string> color;

  // prefix null and one null part.
  bool is_date_time() const;
  // prefix "." and one null part.
  bool is_dot() const;
  // The parts' display texts joined by one blank.
  std::string text() const;
};

// Display text of one part: text as is, booleans "True"/"False", integers in decimal,
// doubles in their shortest form that reads back (format_double), JSON as compact JSON.
std::string part_text(const MsgPart& part);

// Wall-clock time in seconds since the epoch, with its fraction.
double now_dts();

// Replaces the clock behind now_dts() (null restores the system clock), so that tests can
// produce exact time columns without sleeping.
using DtsClock = double (*)();
void set_dts_clock(DtsClock clock);

// Turns any displayable value into a part. Values without a part type of their own are
// written with their operator<< at the time of the call.
template <class T>
MsgPart to_part(T&& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, bool>) {
    return value;
  } else if constexpr (std::is_same_v<V, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
    return static_cast<std::int64_t>(value);
  } else if constexpr (std::is_integral_v<V>) {
    return static_cast<std::uint64_t>(value);
  } else if constexpr (std::is_floating_point_v<V>) {
    return static_cast<double>(value);
  } else if constexpr (std::is_same_v<V, nlohmann::ordered_json> ||
                       std::is_same_v<V, nlohmann::json>) {
    // Before the text case: JSON values convert implicitly to almost anything.
    return nlohmann::ordered_json(std::forward<T>(value));
  } else if constexpr (std::is_convertible_v<T, std::string_view>) {
    return std::string(std::string_view(value));
  } else {
    static_assert(
        requires(std::ostream & os) { os << value; },
        "a message part needs a display text: give its type an operator<<");
    std::ostringstream os;
    os << value;
    return std::move(os).str();
  }
}

}  // namespace vorlec
