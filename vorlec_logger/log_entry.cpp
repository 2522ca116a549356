/*
 * Renders message parts as display text and supplies the time stamps for entries. LogEntry::text()
 * sends each part through part_text(), where a visitor picks the wording by the type the part
 * holds. The clock is one process-wide atomic pointer, which now_dts() reads on each call.
 */
#include "log_entry.h"

#include <atomic>
#include <chrono>

#include "json_text.h"

namespace vorlec {

namespace {

struct PartText {
  std::string operator()(std::monostate) const { return ""; }
  std::string operator()(const std::string& s) const { return s; }
  std::string operator()(bool b) const { return b ? "True" : "False"; }
  std::string operator()(std::int64_t v) const { return std::to_string(v); }
  std::string operator()(std::uint64_t v) const { return std::to_string(v); }
  std::string operator()(double v) const { return format_double(v); }
  std::string operator()(const nlohmann::ordered_json& j) const {
    try {
      return json_compact(j);
    } catch (const JsonError&) {
      // A log line must not fail, not even for a binary value, which JSON text cannot hold.
      return j.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
    }
  }
};

// An empty list does not count, so raw() without parts is not taken for a date-time entry.
bool has_one_null_part(const PartList& msgs) {
  return msgs.size() == 1 && std::holds_alternative<std::monostate>(msgs.front());
}

}  // namespace

bool LogEntry::is_date_time() const { return !prefix && has_one_null_part(msgs); }

bool LogEntry::is_dot() const { return prefix && *prefix == "." && has_one_null_part(msgs); }

std::string LogEntry::text() const {
  std::string out;
  // A null part adds no text but keeps its blank: "a", null, "b" gives "a", two blanks, "b".
  for (std::size_t i = 0; i < msgs.size(); ++i) {
    if (i > 0) out += ' ';
    out += part_text(msgs[i]);
  }
  return out;
}

std::string part_text(const MsgPart& part) { return std::visit(PartText{}, part); }

namespace {
std::atomic<DtsClock> dts_clock{nullptr};
}  // namespace

void set_dts_clock(DtsClock clock) { dts_clock = clock; }

double now_dts() {
  // A single load keeps the test and the call on the same pointer, even if set_dts_clock() runs in
  // between.
  if (const DtsClock clock = dts_clock.load(std::memory_order_relaxed)) return clock();
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since_epoch).count();
}

}  // namespace vorlec
