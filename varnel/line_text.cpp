/*
 * Decodes, classifies and quotes lines of text. decode_utf8_lossy turns arbitrary bytes into
 * well-formed UTF-8, is_noise_line recognises cursor switches and progress output, and
 * byte_literal and escaped_quoted write their input as quoted ASCII. has_unprintable and
 * escaped_quoted both go through code_points, which does not validate, so they need well-formed
 * UTF-8 such as decode_utf8_lossy returns; byte_literal and is_noise_line work on the bytes as
 * they are. No state is kept between calls.
 */
#include "line_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace varnel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kEsc = '\x1b';

// The end of the run of ASCII bytes that starts at `pos`, looking at eight bytes at a time.
std::size_t ascii_run_end(std::string_view bytes, std::size_t pos) {
  // A set top bit marks a non-ASCII byte, whatever the byte order of the word. The word loop only
  // finds the block; the byte loop after it finds the exact place and also handles a tail of fewer
  // than eight bytes.
  constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
  for (; pos + 8 <= bytes.size(); pos += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + pos, 8);
    if (word & high_bits) break;
  }
  while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80) ++pos;
  return pos;
}

bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// Length of the sequence a lead byte starts, and the allowed range of its second byte
// (which excludes overlong forms, surrogates and values above U+10FFFF).
struct LeadInfo {
  int length;
  unsigned char second_min;
  unsigned char second_max;
};

LeadInfo lead_info(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  // ED lies inside the E1 to EF range of the next test, so it must come first to keep its narrower
  // second byte.
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// Length of the well-formed sequence at `pos`, or minus the length of the maximal
// ill-formed part to replace.
int sequence_length(std::string_view bytes, std::size_t pos) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  LeadInfo info = lead_info(byte(pos));
  if (info.length == 0) return -1;
  if (pos + 1 >= bytes.size() || byte(pos + 1) < info.second_min || byte(pos + 1) > info.second_max)
    return -1;
  for (int k = 2; k < info.length; ++k) {
    // The k bytes accepted so far become one replacement, and the byte that broke the sequence is
    // read again as a lead: E2 82 41 gives -2, then "A" is kept.
    if (pos + k >= bytes.size() || !is_continuation(byte(pos + k))) return -k;
  }
  return info.length;
}

// Takes the payload bits of the lead and adds six per following byte: E2 82 AC becomes 0x2, 0x82,
// then 0x20AC.
std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t pos = 0; pos < text.size();) {
    auto lead = static_cast<unsigned char>(text[pos]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1   ? lead
                     : length == 2 ? (lead & 0x1F)
                     : length == 3 ? (lead & 0x0F)
                                   : (lead & 0x07);
    for (int k = 1; k < length && pos + k < text.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
    }
    points.push_back(point);
    pos += length;
  }
  return points;
}

bool is_unprintable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD) return true;
  if (c == 0x1680 || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F)) return true;
  if ((c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0xFEFF) return true;
  if (c >= 0xFFF9 && c <= 0xFFFB) return true;
  if (c >= 0xE000 && c <= 0xF8FF) return true;                              // private use
  // The mask matches the last two code points of each plane, such as 0x1FFFE and 0x1FFFF.
  if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return true;  // noncharacters
  if (c >= 0xE0000 && c <= 0xE007F) return true;                            // tags
  return c >= 0xF0000;                                                      // private use planes
}

// digits is a minimum width filled with zeros; eight digits, the most asked for here, fit the
// buffer with their terminator.
std::string hex(unsigned value, int digits) {
  char text[12];
  std::snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      // A run of ASCII bytes is copied whole: long lines are mostly ASCII.
      std::size_t end = ascii_run_end(bytes, pos);
      text.append(bytes.substr(pos, end - pos));
      pos = end;
      continue;
    }
    int length = sequence_length(bytes, pos);
    if (length > 0) {
      text.append(bytes.substr(pos, length));
      pos += length;
    } else {
      text.append(kReplacement);
      // length is -1 to -3 here, so pos moves on by at least one byte and the loop ends.
      pos += -length;
    }
  }
  return text;
}

bool is_noise_line(std::string_view line) {
  if (line == "\x1b[?25l" || line == "\x1b[?25h") return true;
  if (!line.empty() && line[0] == kEsc) {
    // A digit directly before a percent sign is enough: a line that starts with ESC and holds
    // "45%" is noise, while the same text without ESC does not match here.
    for (std::size_t pos = 1; pos + 1 < line.size(); ++pos) {
      if (line[pos] >= '0' && line[pos] <= '9' && line[pos + 1] == '%') return true;
    }
  }
  // U+2580..U+259F are E2 96 80..E2 96 9F in UTF-8.
  for (std::size_t pos = line.find("\xE2\x96"); pos != std::string_view::npos;
       pos = line.find("\xE2\x96", pos + 1)) {
    if (pos + 2 < line.size()) {
      auto third = static_cast<unsigned char>(line[pos + 2]);
      // A third byte above 9F is another character, such as E2 96 A0 (U+25A0), and the search goes
      // on.
      if (third >= 0x80 && third <= 0x9F) return true;
    }
  }
  return false;
}

std::string byte_literal(std::string_view bytes) {
  bool has_apostrophe = bytes.find('\'') != std::string_view::npos;
  bool has_double = bytes.find('"') != std::string_view::npos;
  // Double quotes are used only when they save escaping: it's becomes b"it's", but with both kinds
  // present single quotes are used and the apostrophe is escaped.
  char quote = has_apostrophe && !has_double ? '"' : '\'';
  std::string literal = "b";
  literal += quote;
  for (char ch : bytes) {
    auto byte = static_cast<unsigned char>(ch);
    if (ch == quote || ch == '\\') {
      literal += '\\';
      literal += ch;
    } else if (ch == '\t') {
      literal += "\\t";
    } else if (ch == '\n') {
      literal += "\\n";
    } else if (ch == '\r') {
      literal += "\\r";
    } else if (byte >= 0x20 && byte < 0x7F) {
      literal += ch;
    } else {
      literal += "\\x" + hex(byte, 2);
    }
  }
  literal += quote;
  return literal;
}

bool has_unprintable(std::string_view text) {
  for (char32_t c : code_points(text)) {
    if (is_unprintable(c)) return true;
  }
  return false;
}

std::string escaped_quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char32_t c : code_points(text)) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      quoted += static_cast<char>(c);
    } else if (c < 0x100) {
      quoted += "\\x" + hex(c, 2);
    } else if (c < 0x10000) {
      quoted += "\\u" + hex(c, 4);
    } else {
      quoted += "\\U" + hex(c, 8);
    }
  }
  return quoted + "\"";
}

}  // namespace varnel
