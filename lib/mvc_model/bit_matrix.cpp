/*
 * Works on whole rows a word at a time, except the transpose, which goes bit by bit; calls taking
 * a second matrix loop over this one's word count, so both need the same size.
 */
#include "bit_matrix.h"

#include <bit>

namespace ordinex {

// Rows round up to whole words: n = 65 takes 2 words per row.
BitMatrix::BitMatrix(std::size_t n)
    : _n(n), _words((n + kWordBits - 1) / kWordBits), _bits(_n * _words, 0) {}

void BitMatrix::or_row(std::size_t target, std::size_t source) {
  Word* to = row(target);
  const Word* from = row(source);
  for (std::size_t w = 0; w < _words; ++w) to[w] |= from[w];
}

std::size_t BitMatrix::count_common(std::size_t a, const BitMatrix& other, std::size_t b) const {
  const Word* left = row(a);
  const Word* right = other.row(b);
  std::size_t count = 0;
  for (std::size_t w = 0; w < _words; ++w) count += std::popcount(left[w] & right[w]);
  return count;
}

std::size_t BitMatrix::first_common(std::size_t a, const BitMatrix& other, std::size_t b,
                                    std::size_t from) const {
  if (from >= _n) return _n;
  const Word* left = row(a);
  const Word* right = other.row(b);
  std::size_t w = from / kWordBits;
  // Drops the columns before `from`: 70 starts in word 1 with bits 0 to 5 masked off.
  Word word = left[w] & right[w] & (~Word{0} << (from % kWordBits));
  while (true) {
    if (word != 0) return w * kWordBits + static_cast<std::size_t>(std::countr_zero(word));
    if (++w >= _words) return _n;
    word = left[w] & right[w];
  }
}

BitMatrix BitMatrix::transposed() const {
  BitMatrix result(_n);
  for (std::size_t r = 0; r < _n; ++r) {
    for (std::size_t c = 0; c < _n; ++c) {
      if (test(r, c)) result.set(c, r);
    }
  }
  return result;
}

void BitMatrix::close_transitively() {
  // k must stay outermost: after its round, row a holds everything reachable through intermediates
  // 0 to k.
  for (std::size_t k = 0; k < _n; ++k) {
    for (std::size_t a = 0; a < _n; ++a) {
      if (a != k && test(a, k)) or_row(a, k);
    }
  }
}

}  // namespace ordinex
