#include "json_text.h"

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

constexpr Layout kPretty{",", ": ", 2};
constexpr Layout kLine{", ", ": ", -1};
constexpr Layout kCompact{",", ":", -1};

constexpr char kHex[] = "0123456789abcdef";

void append_u_escape(std::string& out, std::uint32_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 0xF];
}

// Decodes one UTF-8 sequence starting at text[pos]; returns the code point and advances
// pos, or nothing for an invalid sequence (overlong forms and surrogates included).
std::optional<std::uint32_t> decode_utf8(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  int extra = 0;
  std::uint32_t cp = 0;
  std::uint32_t min = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (pos + extra >= text.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  pos += extra + 1;
  return cp;
}

void append_escaped_ascii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        append_u_escape(out, static_cast<unsigned char>(c));
      } else {
        out += c;
      }
  }
}

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (static_cast<unsigned char>(c) < 0x80) {
      append_escaped_ascii(out, c);
      ++pos;
      continue;
    }
    const auto cp = decode_utf8(text, pos);
    if (!cp) throw JsonError("JSON text: string holds invalid UTF-8 at byte " + std::to_string(pos));
    if (*cp > 0xFFFF) {
      const std::uint32_t v = *cp - 0x10000;
      append_u_escape(out, 0xD800 + (v >> 10));
      append_u_escape(out, 0xDC00 + (v & 0x3FF));
    } else {
      append_u_escape(out, *cp);
    }
  }
  out += '"';
}

class Writer {
 public:
  explicit Writer(Layout layout) : _layout(layout) {}

  std::string run(const ordered_json& value) {
    write(value, 0);
    return std::move(_out);
  }

 private:
  void write(const ordered_json& value, int depth) {
    switch (value.type()) {
      case ordered_json::value_t::object: write_object(value, depth); return;
      case ordered_json::value_t::array: write_array(value, depth); return;
      case ordered_json::value_t::string:
        append_json_string(_out, value.get_ref<const std::string&>());
        return;
      case ordered_json::value_t::boolean: _out += value.get<bool>() ? "true" : "false"; return;
      case ordered_json::value_t::number_integer:
        _out += std::to_string(value.get<std::int64_t>());
        return;
      case ordered_json::value_t::number_unsigned:
        _out += std::to_string(value.get<std::uint64_t>());
        return;
      case ordered_json::value_t::number_float: _out += format_double(value.get<double>()); return;
      case ordered_json::value_t::null: _out += "null"; return;
      case ordered_json::value_t::binary:
      case ordered_json::value_t::discarded:
        throw JsonError("JSON text: binary or discarded values cannot be written");
    }
  }

  void write_object(const ordered_json& value, int depth) {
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
  const bool fixed = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16);
  const auto format = fixed ? std::chars_format::fixed : std::chars_format::scientific;
  const auto result = std::to_chars(buf.data(), buf.data() + buf.size(), x, format);
  std::string text(buf.data(), result.ptr);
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

nlohmann::ordered_json json_parse(std::string_view text, int max_depth) {
  const auto check_depth = [max_depth](int depth, ordered_json::parse_event_t event,
                                       ordered_json&) {
    const bool opens = event == ordered_json::parse_event_t::object_start ||
                       event == ordered_json::parse_event_t::array_start;
    // The callback sees the depth outside the container that is opening.
    if (opens && depth >= max_depth) {
      throw JsonError("invalid JSON: nested deeper than " + std::to_string(max_depth) +
                      " levels");
    }
    return true;
  };
  try {
    return ordered_json::parse(text.begin(), text.end(), check_depth);
  } catch (const ordered_json::exception& e) {
    throw JsonError("invalid JSON: " + without_exception_id(e.what()));
  }
}

}  // namespace vorlec
