#include "receive_buffer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tersel {
namespace {

// The offset of the first line feed in [data, data + size), or size when there is none;
// `high_seen` tells whether a byte from 0x80 up comes before it. One pass looks for both, 64
// bytes a step where the processor has SSE2 (every x86-64): a long line is read from memory
// once, not once for the line feed and again for its bytes.
std::size_t find_line_feed(const char* data, std::size_t size, bool& high_seen) {
  std::size_t at = 0;
  unsigned char seen = 0;
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8('\n');
  __m128i high = _mm_setzero_si128();
  for (; at + 64 <= size; at += 64) {
    const auto* block = reinterpret_cast<const __m128i*>(data + at);
    const __m128i a = _mm_loadu_si128(block), b = _mm_loadu_si128(block + 1);
    const __m128i c = _mm_loadu_si128(block + 2), d = _mm_loadu_si128(block + 3);
    const __m128i feeds =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, line_feed), _mm_cmpeq_epi8(b, line_feed)),
                     _mm_or_si128(_mm_cmpeq_epi8(c, line_feed), _mm_cmpeq_epi8(d, line_feed)));
    if (_mm_movemask_epi8(feeds) != 0) break;  // the bytes one by one below find it
    high = _mm_or_si128(high, _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)));
  }
  if (_mm_movemask_epi8(high) != 0) seen = 0x80;
#endif
  for (; at < size && data[at] != '\n'; ++at) seen |= static_cast<unsigned char>(data[at]);
  high_seen = (seen & 0x80) != 0;
  return at;
}

}  // namespace

char* ReceiveBuffer::free_space(std::size_t min_free) {
  if (free_size() >= min_free) return _data.data() + _end;
  if (_storage - _end < min_free) _make_room(min_free);
  _data.resize(_end + min_free);
  return _data.data() + _end;
}

// Afterwards the kept bytes are at the front and the storage has room for min_free more.
void ReceiveBuffer::_make_room(std::size_t min_free) {
  const std::size_t kept = size();
  if (_storage - kept >= min_free) {
    // Moving the kept bytes to the front makes room enough.
    std::memmove(_data.data(), _data.data() + _start, kept);
    _data.resize(kept);
  } else {
    const std::size_t wanted = std::max(kept + min_free, _storage == 0 ? _next_size : 0);
    const std::size_t storage = std::max(2 * _storage, wanted);
    std::string data;
    data.reserve(storage);  // reserved, not filled: free_space fills it a read's room at a time
    data.append(_data.data() + _start, kept);
    _data = std::move(data);
    _storage = storage;
  }
  _scanned -= std::min(_scanned, _start);
  _start = 0;
  _end = kept;
}

std::optional<std::string> ReceiveBuffer::take_line() {
  const std::size_t from = std::max(_start, _scanned);
  bool high_seen = false;
  const std::size_t at =
      from < _end ? from + find_line_feed(_data.data() + from, _end - from, high_seen) : _end;
  if (at == _end) {
    _high_seen = _high_seen || high_seen;
    _scanned = _end;
    return std::nullopt;
  }
  _last_line_ascii = !_high_seen && !high_seen;
  _high_seen = false;
  if (_start == 0 && at + 1 == _end && at >= _handover_size) {
    // Room for a line as long and its line feed, with a read's room to spare.
    _next_size = std::min(at + 1 + _handover_size, _kept_limit);
    std::string line = std::move(_data);
    line.resize(at);  // shorter: nothing is filled or moved
    _data = std::string();
    _storage = 0;
    _emptied();
    return line;
  }
  std::string line(_data.data() + _start, at - _start);
  _start = _scanned = at + 1;
  if (_start == _end) _emptied();
  return line;
}

std::optional<std::string> ReceiveBuffer::take_rest() {
  if (_start == _end) {
    _emptied();
    return std::nullopt;
  }
  std::string rest(_data.data() + _start, _end - _start);
  _emptied();
  return rest;
}

void ReceiveBuffer::clear() { _emptied(); }

void ReceiveBuffer::_emptied() {
  _start = _end = _scanned = 0;
  _high_seen = false;
  if (_storage > _kept_limit) {
    _data = std::string();
    _storage = 0;
  }
}

}  // namespace tersel
