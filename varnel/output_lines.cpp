#include "output_lines.h"

#include <algorithm>
#include <cassert>

namespace varnel {
namespace {

// The first block is small (most commands write a few lines); each next one is twice as
// large as the one before, up to the largest size.
constexpr std::size_t kFirstBlockText = 4 * 1024;
constexpr std::size_t kLargestBlockText = 256 * 1024;
// Line ends a block has room for: one per eight bytes of its text.
constexpr std::size_t kBytesPerLineEnd = 8;

}  // namespace

OutputLines::const_iterator& OutputLines::const_iterator::operator++() {
  if (++_line == (*_blocks)[_block].ends.size()) {
    ++_block;
    _line = 0;
  }
  return *this;
}

OutputLines::OutputLines(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) push_back(line);
}

OutputLines::Block& OutputLines::block_for(std::size_t bytes) {
  if (!_blocks.empty()) {
    Block& last = _blocks.back();
    if (last.text.capacity() - last.text.size() >= bytes && last.ends.size() < last.ends.capacity())
      return last;
  }
  const std::size_t previous = _blocks.empty() ? 0 : _blocks.back().text.capacity();
  const std::size_t size =
      std::max(std::clamp(2 * previous, kFirstBlockText, kLargestBlockText), bytes);
  Block& block = _blocks.emplace_back();
  block.text.reserve(size);
  block.ends.reserve(std::max<std::size_t>(size / kBytesPerLineEnd, 1));
  block.first_line = _count;
  return block;
}

void OutputLines::push_back(std::string_view line) {
  Block& block = block_for(line.size() + 1);
  block.text.append(line);
  block.ends.push_back(block.text.size());
  block.text.push_back('\n');
  ++_count;
}

void OutputLines::append_lines(std::string_view text, std::span<const std::size_t> ends) {
  assert(!ends.empty() && ends.back() + 1 == text.size());
  std::size_t done = 0;  // bytes of text added
  std::size_t next = 0;  // the first of ends not added
  while (next < ends.size()) {
    // The block has room for the next line at least; it takes as many more as fit.
    Block& block = block_for(ends[next] + 1 - done);
    const std::size_t start = block.text.size();
    const std::size_t room = block.text.capacity() - start;
    const std::size_t end_room = block.ends.capacity() - block.ends.size();
    const auto first = ends.begin() + static_cast<std::ptrdiff_t>(next);
    const auto limit = first + static_cast<std::ptrdiff_t>(std::min(end_room, ends.size() - next));
    // A line fits when its line feed lies within the room.
    const auto fitting = std::upper_bound(first, limit, done + room - 1);
    const auto count = static_cast<std::size_t>(fitting - first);
    const std::size_t used = ends[next + count - 1] + 1 - done;
    block.text.append(text.substr(done, used));
    for (auto end = first; end != fitting; ++end) block.ends.push_back(start + (*end - done));
    _count += count;
    done += used;
    next += count;
  }
}

std::string_view OutputLines::operator[](std::size_t index) const {
  auto after =
      std::upper_bound(_blocks.begin(), _blocks.end(), index,
                       [](std::size_t k, const Block& block) { return k < block.first_line; });
  const Block& block = *(after - 1);
  return block.line(index - block.first_line);
}

std::vector<std::string> OutputLines::to_strings() const {
  std::vector<std::string> strings;
  strings.reserve(_count);
  for (std::string_view line : *this) strings.emplace_back(line);
  return strings;
}

bool operator==(const OutputLines& a, const OutputLines& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const OutputLines& lines, const std::vector<std::string>& strings) {
  return lines.size() == strings.size() && std::equal(lines.begin(), lines.end(), strings.begin());
}

}  // namespace varnel
