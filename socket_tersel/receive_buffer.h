#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tersel {

// Bytes received but not yet taken as lines. A line of at least `handover_size` bytes that is
// all the buffer holds is handed over with the storage it was read into, without a copy, and
// the next storage is made large enough for a line as long (up to `kept_limit`), before the next
// read, while the peer is still at work on what comes next: so a long line costs no pass over
// its bytes after its last byte has come. Shorter lines are copied out and the storage is
// kept; storage above `kept_limit` is given back once it is empty. Storage grows by doubling.
class ReceiveBuffer {
 public:
  ReceiveBuffer(std::size_t handover_size, std::size_t kept_limit)
      : _handover_size(handover_size), _kept_limit(kept_limit) {}

  // Where the next read may write: at least `min_free` bytes. Storage is reserved without
  // being filled, and only the room a read asks for is made usable just before it, so that
  // the read writes memory still in the processor's cache; filling a whole new storage at
  // once made a long line arrive a tenth slower.
  char* free_space(std::size_t min_free);
  std::size_t free_size() const { return _data.size() - _end; }
  // Takes `count` bytes written at free_space() as received.
  void commit(std::size_t count) { _end += count; }

  // The next complete line without its line feed, if one is there. Bytes already searched
  // for the line feed are not searched again.
  std::optional<std::string> take_line();
  // Whether the line take_line() returned last is all ASCII (no byte from 0x80 up). The same
  // pass over the bytes that looks for the line feed tells it, so a caller that needs to know
  // (to check the text's encoding) reads a long line from memory once instead of twice.
  bool last_line_ascii() const { return _last_line_ascii; }
  // Whatever is left, or none when nothing is.
  std::optional<std::string> take_rest();
  void clear();

  std::size_t size() const { return _end - _start; }
  // The bytes the storage holds, received or not; 0 when there is none.
  std::size_t capacity() const { return _storage; }

 private:
  void _emptied();
  void _make_room(std::size_t min_free);

  const std::size_t _handover_size;
  const std::size_t _kept_limit;
  // The storage: _storage bytes reserved, of which the first _data.size() are usable;
  // [_start, _end) holds the bytes received.
  std::string _data;
  std::size_t _storage = 0;
  std::size_t _start = 0;         // first byte not yet taken
  std::size_t _end = 0;           // end of the bytes received
  std::size_t _scanned = 0;       // no line feed in [_start, _scanned)
  bool _high_seen = false;        // a byte from 0x80 up in [_start, _scanned)
  bool _last_line_ascii = false;  // of the line last taken
  std::size_t _next_size = 0;     // the size of new storage after a hand-over
};

}  // namespace tersel
