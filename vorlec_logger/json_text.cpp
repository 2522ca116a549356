/*
 * Writes JSON values as text in three layouts and parses JSON text under a nesting limit. Each
 * public writer gives a fresh Writer one layout; it walks the value recursively and appends to one
 * string. Strings leave as pure ASCII, with ill-formed UTF-8 replaced instead of refused. Parsing
 * first rejects NUL bytes, then runs nlohmann's parser with a callback that bounds the depth, and
 * turns the library's exceptions into JsonError.
 */
#include "json_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace vorlec {

namespace {

using nlohmann::ordered_json;

// Separators and layout of one writer: pretty when indent >= 0, otherwise one line.
struct Layout {
  std::string_view item_sep;
  std::string_view key_sep;
  int indent;
};

// The item separator has no blank here because new_line() follows it; the one-line layouts carry
// their blanks in the separators.
constexpr Layout kPretty{",", ": ", 2};
constexpr Layout kLine{", ", ": ", -1};
constexpr Layout kCompact{",", ":", -1};

constexpr char kHex[] = "0123456789abcdef";

void append_u_escape(std::string& out, std::uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// One step through UTF-8 text: a character, or the maximal part of an ill-formed
// sequence (at least one byte) that stands for one U+FFFD.
struct Utf8Step {
  std::optional<std::uint32_t> code_point;
  std::size_t length;
};

// Decodes the sequence starting at text[pos], which holds a byte of 0x80 or above. The
// second byte's range is narrower after some lead bytes: no overlong forms, no
// surrogates, nothing above U+10FFFF.
Utf8Step decode_utf8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  std::uint32_t cp = 0;
  // The mask keeps the payload bits of the lead byte, and each later byte adds six. For 0xC3 0xA9:
  // 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07;
  } else {
    return {std::nullopt, 1};
  }
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  for (std::size_t i = 1; i < length; ++i) {
    if (pos + i >= text.size()) return {std::nullopt, i};
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    const bool fits = i == 1 ? byte >= low && byte <= high : (byte & 0xC0) == 0x80;
    // The byte that does not fit is left for the next step, as it may start a character: 0xE2 0x82
    // 0x41 gives one U+FFFD and then "A".
    if (!fits) return {std::nullopt, i};
    cp = (cp << 6) | (byte & 0x3F);
  }
  return {cp, length};
}

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

void append_escaped_ascii(std::string& out, char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    default:
      // JSON allows a bare 0x7F, but it is escaped as well, which keeps the output to printable
      // ASCII.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        append_u_escape(out, static_cast<unsigned char>(c));
      } else {
        out += c;
      }
  }
}

void append_code_point(std::string& out, std::uint32_t cp) {
  if (cp > 0xFFFF) {
    const std::uint32_t v = cp - 0x10000;
    append_u_escape(out, 0xD800 + (v >> 10));
    append_u_escape(out, 0xDC00 + (v & 0x3FF));
  } else {
    append_u_escape(out, cp);
  }
}

// Printable ASCII that needs no escape: runs of it are copied whole.
bool is_plain_ascii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t plain_end = pos;
    while (plain_end < text.size() && is_plain_ascii(text[plain_end])) ++plain_end;
    out.append(text.data() + pos, plain_end - pos);
    pos = plain_end;
    // The plain run may have reached the end, where there is no text[pos] to read.
    if (pos == text.size()) break;
    const char c = text[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      append_escaped_ascii(out, c);
      ++pos;
      continue;
    }
    const Utf8Step step = decode_utf8(text, pos);
    append_code_point(out, step.code_point.value_or(kReplacementCharacter));
    // The length is at least 1 even for ill-formed input, so the loop always advances.
    pos += step.length;
  }
  out += '"';
}

class Writer {
 public:
  explicit Writer(Layout layout) : _layout(layout) {}

  std::string run(const ordered_json& value) {
    write(value, 0);
    // The text is moved out, so a Writer is meant for one run.
    return std::move(_out);
  }

 private:
  void write(const ordered_json& value, int depth) {
    switch (value.type()) {
      case ordered_json::value_t::object:
        write_object(value, depth);
        return;
      case ordered_json::value_t::array:
        write_array(value, depth);
        return;
      case ordered_json::value_t::string:
        append_json_string(_out, value.get_ref<const std::string&>());
        return;
      case ordered_json::value_t::boolean:
        _out += value.get<bool>() ? "true" : "false";
        return;
      case ordered_json::value_t::number_integer:
        append_integer(value.get<std::int64_t>());
        return;
      // Unsigned numbers keep their own type, since values above the int64_t maximum would not
      // survive the signed branch.
      case ordered_json::value_t::number_unsigned:
        append_integer(value.get<std::uint64_t>());
        return;
      case ordered_json::value_t::number_float:
        _out += format_double(value.get<double>());
        return;
      case ordered_json::value_t::null:
        _out += "null";
        return;
      case ordered_json::value_t::binary:
      case ordered_json::value_t::discarded:
        throw JsonError("JSON text: binary or discarded values cannot be written");
    }
  }

  void write_object(const ordered_json& value, int depth) {
    // Answered early, because the general path would put a line break between the braces in the
    // pretty layout.
    if (value.empty()) {
      _out += "{}";
      return;
    }
    _out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) _out += _layout.item_sep;
      first = false;
      new_line(depth + 1);
      append_json_string(_out, key);
      _out += _layout.key_sep;
      write(member, depth + 1);
    }
    new_line(depth);
    _out += '}';
  }

  void write_array(const ordered_json& value, int depth) {
    if (value.empty()) {
      _out += "[]";
      return;
    }
    _out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) _out += _layout.item_sep;
      first = false;
      new_line(depth + 1);
      write(element, depth + 1);
    }
    new_line(depth);
    _out += ']';
  }

  template <typename Integer>
  void append_integer(Integer number) {
    // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
    // room and its error code is not examined.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    _out.append(digits.data(), end);
  }

  void new_line(int depth) {
    if (_layout.indent < 0) return;
    _out += '\n';
    _out.append(static_cast<std::size_t>(depth * _layout.indent), ' ');
  }

  Layout _layout;
  std::string _out;
};

}  // namespace

std::string format_double(double x) {
  if (!std::isfinite(x)) return "null";
  std::array<char, 64> buf{};
  const double magnitude = std::fabs(x);
  // Without a precision, to_chars writes the shortest digits that read back as the same double.
  // The range keeps fixed notation short enough for the buffer; 1e300 would need 301 digits. So
  // 0.0001 stays "0.0001", while 1e16 becomes "1e+16".
  const bool fixed = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16);
  const auto format = fixed ? std::chars_format::fixed : std::chars_format::scientific;
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), x, format);
  std::string text(buf.data(), result.ptr);
  // Marks whole numbers as floating point: 3.0 comes out of to_chars as "3" and leaves as "3.0".
  if (fixed && text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::string json_pretty(const nlohmann::ordered_json& value) { return Writer(kPretty).run(value); }

std::string json_line(const nlohmann::ordered_json& value) { return Writer(kLine).run(value); }

std::string json_compact(const nlohmann::ordered_json& value) {
  return Writer(kCompact).run(value);
}

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the
// useful part (position and reason).
std::string without_exception_id(const std::string& what) {
  if (what.empty() || what.front() != '[') return what;
  const auto end = what.find("] ");
  return end == std::string::npos ? what : what.substr(end + 2);
}

}  // namespace

// nlohmann's lexer takes a NUL byte between tokens as the end of input, so without this check the
// text after it would be ignored silently.
void reject_nul_bytes(std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul == std::string_view::npos) return;
  const std::string_view before = text.substr(0, nul);
  const auto line = 1 + std::count(before.begin(), before.end(), '\n');
  const std::size_t line_start = before.rfind('\n');
  const std::size_t column = line_start == std::string_view::npos ? nul + 1 : nul - line_start;
  throw JsonError("invalid JSON: parse error at line " + std::to_string(line) + ", column " +
                  std::to_string(column) + ": a NUL byte cannot stand in JSON text");
}

nlohmann::ordered_json json_parse(std::string_view text, int max_depth) {
  const auto check_depth = [max_depth](int depth, ordered_json::parse_event_t event,
                                       ordered_json&) {
    const bool opens = event == ordered_json::parse_event_t::object_start ||
                       event == ordered_json::parse_event_t::array_start;
    // The callback sees the depth outside the container that is opening.
    if (opens && depth >= max_depth) {
      throw JsonError("invalid JSON: nested deeper than " + std::to_string(max_depth) + " levels");
    }
    // Returning false would make the parser discard the value, so every accepted event returns
    // true.
    return true;
  };
  reject_nul_bytes(text);
  try {
    return ordered_json::parse(text.begin(), text.end(), check_depth);
  } catch (const ordered_json::exception& e) {
    throw JsonError("invalid JSON: " + without_exception_id(e.what()));
  }
}

}  // namespace vorlec
