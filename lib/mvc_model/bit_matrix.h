// A square matrix of bits stored row by row in 64-bit words, so that a whole row can be
// combined with another (or, and) in n/64 steps. Used for the "better than" relation of
// one criterion's answers and for its transitive closure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ordinex {

class BitMatrix {
 public:
  using Word = uint64_t;
  static constexpr std::size_t kWordBits = 64;

  BitMatrix() = default;
  // An n x n matrix with every bit clear.
  explicit BitMatrix(std::size_t n);

  std::size_t size() const { return _n; }
  // Number of words in one row.
  std::size_t words() const { return _words; }

  bool test(std::size_t row, std::size_t col) const {
    return (_bits[row * _words + col / kWordBits] >> (col % kWordBits)) & 1U;
  }
  void set(std::size_t row, std::size_t col) {
    _bits[row * _words + col / kWordBits] |= Word{1} << (col % kWordBits);
  }
  void reset(std::size_t row, std::size_t col) {
    _bits[row * _words + col / kWordBits] &= ~(Word{1} << (col % kWordBits));
  }

  const Word* row(std::size_t r) const { return _bits.data() + r * _words; }
  Word* row(std::size_t r) { return _bits.data() + r * _words; }

  // row(target) |= row(source).
  void or_row(std::size_t target, std::size_t source);
  // The number of bits set in both row(a) and other.row(b).
  std::size_t count_common(std::size_t a, const BitMatrix& other, std::size_t b) const;
  // The first column at or after `from` whose bit is set in row(a) and in other.row(b);
  // size() when there is none.
  std::size_t first_common(std::size_t a, const BitMatrix& other, std::size_t b,
                           std::size_t from = 0) const;

  // The transposed matrix: bit (c, r) set for every bit (r, c).
  BitMatrix transposed() const;
  // Turns the matrix into its transitive closure: bit (a, c) is set when a chain of set
  // bits leads from a to c (Warshall's algorithm, one row operation per pair).
  void close_transitively();

 private:
  std::size_t _n = 0;
  std::size_t _words = 0;
  std::vector<Word> _bits;
};

}  // namespace ordinex
