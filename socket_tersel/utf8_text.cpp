#include "utf8_text.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tersel {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at `at`; when it is not valid, 0, and `invalid_length`
// tells how many bytes form the broken start (at least 1) to be replaced together.
std::size_t sequence_length(std::string_view text, std::size_t at, std::size_t& invalid_length) {
  auto lead = static_cast<unsigned char>(text[at]);
  invalid_length = 1;
  if (lead < 0x80) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0) return 0;
  // The second byte's range is narrower after some leads (no overlong forms, no surrogates,
  // nothing above U+10FFFF).
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  for (std::size_t i = 1; i < length; ++i) {
    if (at + i >= text.size()) return 0;
    auto byte = static_cast<unsigned char>(text[at + i]);
    bool fits = i == 1 ? byte >= low && byte <= high : is_continuation(byte);
    if (!fits) return 0;
    invalid_length = i + 1;
  }
  return length;
}

// The index from which `text` is still to be looked at for a byte from 0x80 up, and whether
// one was seen before it. Where the processor has SSE2 (every x86-64), 64 bytes are looked at
// per step, so that a line of megabytes costs less than copying it.
std::size_t ascii_prefix_checked(std::string_view text, bool& high_seen) {
  std::size_t at = 0;
  high_seen = false;
#if defined(__SSE2__)
  __m128i seen[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                     _mm_setzero_si128()};
  for (; at + 64 <= text.size(); at += 64) {
    const auto* block = reinterpret_cast<const __m128i*>(text.data() + at);
    for (int part = 0; part < 4; ++part)
      seen[part] = _mm_or_si128(seen[part], _mm_loadu_si128(block + part));
  }
  const __m128i all = _mm_or_si128(_mm_or_si128(seen[0], seen[1]), _mm_or_si128(seen[2], seen[3]));
  high_seen = _mm_movemask_epi8(all) != 0;
#endif
  return at;
}

// Nearly every line is plain ASCII: looking at many bytes at a time settles that quickly.
bool is_ascii(std::string_view text) {
  constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
  bool high_seen = false;
  std::size_t at = ascii_prefix_checked(text, high_seen);
  if (high_seen) return false;
  std::uint64_t seen = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    seen |= word;
  }
  for (; at < text.size(); ++at) seen |= static_cast<unsigned char>(text[at]);
  return (seen & high_bits) == 0;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t invalid_length = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = sequence_length(text, at, invalid_length);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string repaired_utf8(std::string_view text) {
  std::string repaired;
  repaired.reserve(text.size() + 8);
  std::size_t invalid_length = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = sequence_length(text, at, invalid_length);
    if (length == 0) {
      repaired.append(replacement_character);
      at += invalid_length;
    } else {
      repaired.append(text.substr(at, length));
      at += length;
    }
  }
  return repaired;
}

}  // namespace

std::string clean_text(std::string bytes, bool ascii) {
  constexpr std::string_view blanks = " \t\n\r\v\f";
  auto last = bytes.find_last_not_of(blanks);
  if (last == std::string::npos) return {};
  bytes.erase(last + 1);
  bytes.erase(0, bytes.find_first_not_of(blanks));
  if (ascii || is_ascii(bytes) || is_valid_utf8(bytes)) return bytes;
  return repaired_utf8(bytes);
}

}  // namespace tersel
