#include "circular_triads.h"

#include <bit>

namespace ordinex {

namespace {

// Calls visit(b) for every task b whose bit is set in the row of a.
template <typename Visit>
void for_each_bit(const BitMatrix& matrix, std::size_t a, Visit visit) {
  const BitMatrix::Word* row = matrix.row(a);
  for (std::size_t w = 0; w < matrix.words(); ++w) {
    for (BitMatrix::Word word = row[w]; word != 0; word &= word - 1) {
      visit(w * BitMatrix::kWordBits + static_cast<std::size_t>(std::countr_zero(word)));
    }
  }
}

}  // namespace

int64_t CircularTriads::count(const CriterionAnswers& answers) {
  const BitMatrix& wins = answers.wins();
  const BitMatrix losses = wins.transposed();
  // Each cycle a > b > c > a is met once from each of its three answers: for the answer
  // a > b, the tasks c that b beat and that beat a.
  int64_t through_answers = 0;
  for (std::size_t a = 0; a < wins.size(); ++a) {
    for_each_bit(wins, a, [&](std::size_t b) {
      through_answers += static_cast<int64_t>(wins.count_common(b, losses, a));
    });
  }
  return through_answers / 3;
}

int64_t CircularTriads::max_count(std::size_t n) {
  if (n < 3) return 0;
  const auto m = static_cast<int64_t>(n);
  return m % 2 == 1 ? (m * m * m - m) / 24 : (m * m * m - 4 * m) / 24;
}

double CircularTriads::zeta(std::size_t n, int64_t count) {
  const int64_t most = max_count(n);
  if (most == 0) return 1.0;
  return 1.0 - static_cast<double>(count) / static_cast<double>(most);
}

std::optional<Triad> CircularTriads::find(const CriterionAnswers& answers, std::size_t from) {
  const BitMatrix& wins = answers.wins();
  const std::size_t n = wins.size();
  if (n < 3) return std::nullopt;
  const BitMatrix losses = wins.transposed();
  for (std::size_t step = 0; step < n; ++step) {
    const std::size_t a = (from + step) % n;
    std::optional<Triad> found;
    for_each_bit(wins, a, [&](std::size_t b) {
      if (found) return;
      const std::size_t c = wins.first_common(b, losses, a);
      if (c < n) found = Triad{a, b, c};
    });
    if (found) return found;
  }
  return std::nullopt;
}

}  // namespace ordinex
