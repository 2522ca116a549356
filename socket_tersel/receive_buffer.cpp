#include "receive_buffer.h"

#include <algorithm>
#include <cstring>

namespace tersel {

char* ReceiveBuffer::free_space(std::size_t min_free) {
  if (free_size() >= min_free) return _data.data() + _end;
  const std::size_t kept = size();
  if (_data.size() - kept >= min_free) {
    // Moving the kept bytes to the front makes room enough.
    std::memmove(_data.data(), _data.data() + _start, kept);
  } else {
    const std::size_t wanted = std::max(kept + min_free, _data.empty() ? _next_size : 0);
    std::string data(std::max(2 * _data.size(), wanted), '\0');
    if (kept > 0) std::memcpy(data.data(), _data.data() + _start, kept);
    _data = std::move(data);
  }
  _scanned -= std::min(_scanned, _start);
  _start = 0;
  _end = kept;
  return _data.data() + _end;
}

std::optional<std::string> ReceiveBuffer::take_line() {
  const std::size_t from = std::max(_start, _scanned);
  const void* feed = from < _end ? std::memchr(_data.data() + from, '\n', _end - from) : nullptr;
  if (feed == nullptr) {
    _scanned = _end;
    return std::nullopt;
  }
  const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(feed) - _data.data());
  if (_start == 0 && at + 1 == _end && at >= _handover_size) {
    // Room for a line as long and its line feed, with a read's room to spare.
    _next_size = std::min(at + 1 + _handover_size, _kept_limit);
    std::string line = std::move(_data);
    line.resize(at);  // shorter: nothing is filled or moved
    _data = std::string();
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
  if (_data.size() > _kept_limit) _data = std::string();
}

}  // namespace tersel
