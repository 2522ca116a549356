#pragma once
// OutputLines: the lines a command wrote, kept in blocks of text (each line followed by a
// line feed) with the end of each line beside them, instead of one string per line. A long
// output (hundreds of thousands of short lines) then costs a few blocks, not a string per
// line; a block is never moved or copied to a larger one as the lines grow, a run of lines
// already in that form is added with one copy, and handing the lines over is a move. The
// lines are read as string views into the blocks; they stay valid while the OutputLines
// lives and is not changed.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class OutputLines {
  struct Block;

 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const std::vector<Block>* blocks, std::size_t block, std::size_t line)
        : _blocks(blocks), _block(block), _line(line) {}
    std::string_view operator*() const { return (*_blocks)[_block].line(_line); }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a._block == b._block && a._line == b._line;
    }

   private:
    const std::vector<Block>* _blocks = nullptr;
    std::size_t _block = 0;
    std::size_t _line = 0;
  };
  using iterator = const_iterator;
  using value_type = std::string_view;
  using size_type = std::size_t;

  OutputLines() = default;
  OutputLines(std::initializer_list<std::string_view> lines);

  void push_back(std::string_view line);
  // Adds the lines of `text`: `ends` are the offsets in `text` of the line feeds that end
  // them, in order, and the last byte of `text` is the last of them.
  void append_lines(std::string_view text, std::span<const std::size_t> ends);

  std::size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  // The line at `index` (below size()); finding its block takes a search over the blocks.
  std::string_view operator[](std::size_t index) const;
  const_iterator begin() const { return {&_blocks, 0, 0}; }
  const_iterator end() const { return {&_blocks, _blocks.size(), 0}; }

  // One string per line, for a caller that keeps or changes them.
  std::vector<std::string> to_strings() const;

  friend bool operator==(const OutputLines& a, const OutputLines& b);
  friend bool operator==(const OutputLines& lines, const std::vector<std::string>& strings);

 private:
  struct Block {
    std::string text;               // capacity reserved when made, never grown past it
    std::vector<std::size_t> ends;  // likewise; each line's end in text, at its line feed
    std::size_t first_line = 0;     // the index of its first line among all lines

    std::string_view line(std::size_t k) const {
      const std::size_t start = k == 0 ? 0 : ends[k - 1] + 1;
      return std::string_view(text.data() + start, ends[k] - start);
    }
  };

  // The block to which `bytes` more text and one more line end can go without growing it.
  Block& block_for(std::size_t bytes);

  std::vector<Block> _blocks;  // none of them empty
  std::size_t _count = 0;
};

}  // namespace varnel
