/*
 * Decorates finished lines, renders the date-time line and makes the format object for a code.
 * Rendering a date-time line also changes shared state: it moves the elapsed reference in cfg()
 * and overwrites the saved pacing, so it must run once per entry shown.
 */
#include "format_base_facet.h"

#include <fmt/format.h>

#include <cmath>
#include <ctime>

#include "format_elapsed_facet.h"
#include "format_none_facet.h"
#include "format_prefix_facet.h"
#include "vorlec_logger/cfg.h"

namespace vorlec {

namespace {

constexpr const char* kReset = "\x1b[0m";

// The width is a minimum: longer text is kept whole and shifts what follows.
std::string padded(std::string_view text) { return fmt::format("{:<4}", text); }

}  // namespace

std::string FormatBaseFacet::add_color_user_pfx(const LogEntry& entry,
                                                std::string_view line) const {
  const auto [color_prefix, color_suffix] = _get_color(entry.color);
  std::string out = color_prefix;
  // The user prefix brings its own blank after the padding: "ab" before "x" gives "ab", three
  // blanks, "x".
  if (entry.user_pfx) {
    out += padded(*entry.user_pfx);
    out += ' ';
  }
  out += line;
  out += color_suffix;
  return out;
}

std::string FormatBaseFacet::get_full_dts(double dts) const {
  Cfg& c = cfg();
  c.start_time = dts;
  c.save_config();
  // Rounded to whole microseconds first, then the milliseconds are cut from them.
  const auto total_us = static_cast<long long>(std::llround(dts * 1e6));
  auto secs = static_cast<std::time_t>(total_us / 1000000);
  long long micros = total_us % 1000000;
  // Division truncates toward zero, so times before the epoch need a borrow: -1.5 s gives secs -1
  // and micros -500000, corrected to -2 and 500000.
  if (micros < 0) {
    micros += 1000000;
    secs -= 1;
  }
  std::tm local{};
  localtime_r(&secs, &local);
  return fmt::format("{} {:04}/{:02}/{:02} {:02}:{:02}:{:02}.{:03}", padded("DTS"),
                     local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec, micros / 1000);
}

std::unique_ptr<FormatBaseFacet> FormatBaseFacet::make(int log_format) {
  switch (log_format) {
    case Cfg::log_format_elapsed:
      return std::make_unique<FormatElapsedFacet>();
    case Cfg::log_format_prefix:
      return std::make_unique<FormatPrefixFacet>();
    case Cfg::log_format_none:
      return std::make_unique<FormatNoneFacet>();
    default:
      return nullptr;
  }
}

std::pair<std::string, std::string> FormatBaseFacet::_get_color(
    const std::optional<std::string>& color) {
  if (!color) return {"", ""};
  if (*color == "green") return {"\x1b[92m", kReset};
  if (*color == "yellow") return {"\x1b[33m", kReset};
  if (*color == "red") return {"\x1b[31m", kReset};
  if (*color == "blue") return {"\x1b[1;36m", kReset};
  // Any other text is taken as the escape sequence itself, so an unknown colour name appears
  // literally in the line.
  return {*color, kReset};
}

std::string FormatBaseFacet::tag(const LogEntry& entry) {
  return padded(entry.prefix.value_or(""));
}

}  // namespace vorlec
