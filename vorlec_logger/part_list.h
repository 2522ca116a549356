// The message parts of one log entry: a sequence that keeps its first few parts inside
// the object. A logging call thus allocates nothing for its parts in the common case, and
// the writer thread frees nothing that the caller's thread allocated: with several threads
// such cross-thread frees make callers wait for the allocator's lock.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "msg_part.h"

namespace vorlec {

class PartList {
 public:
  static constexpr std::size_t kInline = 3;

  PartList() = default;
  PartList(const PartList& other) { append_all(other); }
  PartList(PartList&& other) noexcept { take(std::move(other)); }
  PartList& operator=(const PartList& other) {
    if (this != &other) {
      clear();
      append_all(other);
    }
    return *this;
  }
  PartList& operator=(PartList&& other) noexcept {
    if (this != &other) {
      clear();
      take(std::move(other));
    }
    return *this;
  }
  ~PartList() { clear(); }

  template <class... Args>
  MsgPart& emplace_back(Args&&... args) {
    if (_on_heap) return _heap.emplace_back(std::forward<Args>(args)...);
    if (_size == kInline) {
      move_to_heap();
      return _heap.emplace_back(std::forward<Args>(args)...);
    }
    MsgPart* part = new (inline_data() + _size) MsgPart(std::forward<Args>(args)...);
    ++_size;
    return *part;
  }
  void push_back(MsgPart part) { emplace_back(std::move(part)); }

  std::size_t size() const { return _on_heap ? _heap.size() : _size; }
  bool empty() const { return size() == 0; }
  MsgPart* begin() { return _on_heap ? _heap.data() : inline_data(); }
  MsgPart* end() { return begin() + size(); }
  const MsgPart* begin() const { return _on_heap ? _heap.data() : inline_data(); }
  const MsgPart* end() const { return begin() + size(); }
  MsgPart& operator[](std::size_t i) { return begin()[i]; }
  const MsgPart& operator[](std::size_t i) const { return begin()[i]; }
  const MsgPart& front() const { return *begin(); }

  void clear();

 private:
  MsgPart* inline_data() { return std::launder(reinterpret_cast<MsgPart*>(_inline)); }
  const MsgPart* inline_data() const {
    return std::launder(reinterpret_cast<const MsgPart*>(_inline));
  }
  void move_to_heap();
  void append_all(const PartList& other);
  void take(PartList&& other);

  alignas(MsgPart) unsigned char _inline[kInline * sizeof(MsgPart)];
  std::size_t _size = 0;  // parts in _inline while !_on_heap
  bool _on_heap = false;
  std::vector<MsgPart> _heap;
};

}  // namespace vorlec
