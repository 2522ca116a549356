// Base of the line formats: decoration (colour and user prefix) and the date-time text.
// A subclass renders the bare line of an entry; a mode owns one format object and
// replaces it when the format changes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "log_entry.h"

namespace vorlec {

class FormatBaseFacet {
 public:
  virtual ~FormatBaseFacet() = default;

  // The format code (Cfg::log_format_elapsed, _prefix or _none).
  virtual int log_format() const = 0;

  // The line without decoration and without a line end.
  virtual std::string build_line(const LogEntry& entry) const = 0;

  // Colour prefix, user prefix, line and colour suffix, with nothing between them.
  std::string add_color_user_pfx(const LogEntry& entry, std::string_view line) const;

  // "DTS  yyyy/mm/dd HH:MM:SS.mmm" in local time. Makes dts the elapsed reference and the
  // live pacing the saved one.
  virtual std::string get_full_dts(double dts) const;

  // The format object for a format code; null for an unknown code.
  static std::unique_ptr<FormatBaseFacet> make(int log_format);

 protected:
  // Colour prefix and suffix for a colour name or a literal escape sequence.
  static std::pair<std::string, std::string> _get_color(const std::optional<std::string>& color);

  // The entry's prefix padded on the right to 4 characters.
  static std::string tag(const LogEntry& entry);
};

}  // namespace vorlec
