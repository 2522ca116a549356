/*
 * Moves parts between the inline bytes and the heap vector; _size counts live inline parts and
 * stays zero while _on_heap is set.
 */
#include "part_list.h"

namespace vorlec {

void PartList::clear() {
  for (std::size_t i = 0; i < _size; ++i) inline_data()[i].~MsgPart();
  _size = 0;
  _heap.clear();
  _on_heap = false;
}

void PartList::move_to_heap() {
  _heap.reserve(2 * kInline);
  for (std::size_t i = 0; i < _size; ++i) {
    _heap.push_back(std::move(inline_data()[i]));
    inline_data()[i].~MsgPart();
  }
  _size = 0;
  _on_heap = true;
}

void PartList::append_all(const PartList& other) {
  for (const MsgPart& part : other) emplace_back(part);
}

void PartList::take(PartList&& other) {
  if (other._on_heap) {
    _heap = std::move(other._heap);
    _on_heap = true;
  } else {
    for (std::size_t i = 0; i < other._size; ++i) emplace_back(std::move(other.inline_data()[i]));
  }
  // Inline parts that were moved from are still alive; clear destroys them and leaves other empty.
  other.clear();
}

}  // namespace vorlec
