// One message part of a log entry, kept as its value until the entry is rendered.
// std::monostate is the null part that marks the date-time and dot entries.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace vorlec {

using MsgPart = std::variant<std::monostate, std::string, bool, std::int64_t, std::uint64_t, double,
                             nlohmann::ordered_json>;

}  // namespace vorlec
