#include "output_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

// Lines of many lengths (empty ones and ones longer than any block among them), added one by
// one and in runs of every size, so that runs are split at block ends in every position.
std::vector<std::string> sample_lines(std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t length = k % 997 == 0 ? 300 * 1024 + k % 7 : (k * 7919) % 41;
    lines.push_back(std::string(length, static_cast<char>('a' + k % 26)) + std::to_string(k));
    if (k % 13 == 0) lines.emplace_back();
  }
  return lines;
}

// The lines in the form append_lines takes: one text, each line followed by a line feed, and
// the offsets of those line feeds.
void append_run(OutputLines& out, const std::vector<std::string>& lines, std::size_t from,
                std::size_t to) {
  std::string text;
  std::vector<std::size_t> ends;
  for (std::size_t k = from; k < to; ++k) {
    text += lines[k];
    ends.push_back(text.size());
    text += '\n';
  }
  out.append_lines(text, ends);
}

TEST(OutputLines, LinesAddedSinglyAndInRunsReadBackInOrder) {
  const std::vector<std::string> lines = sample_lines(20000);
  OutputLines out;
  std::size_t k = 0;
  for (std::size_t step = 0; k < lines.size(); ++step) {
    if (step % 3 == 0) {
      out.push_back(lines[k++]);
    } else {
      const std::size_t to = std::min(lines.size(), k + 1 + step % 500);
      append_run(out, lines, k, to);
      k = to;
    }
  }
  ASSERT_EQ(out.size(), lines.size());
  EXPECT_TRUE(out == lines);
  for (std::size_t index = 0; index < lines.size(); index += 7)
    ASSERT_EQ(out[index], lines[index]) << index;
  EXPECT_EQ(out[lines.size() - 1], lines.back());
  EXPECT_EQ(out.to_strings(), lines);
}

TEST(OutputLines, EqualityComparesEveryLine) {
  const OutputLines ab{"a", "b"};
  EXPECT_TRUE(ab == (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(ab == (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(ab == (std::vector<std::string>{"ab"}));
  EXPECT_FALSE(ab == (std::vector<std::string>{"a", "b", ""}));
  EXPECT_TRUE(ab == (OutputLines{"a", "b"}));
  EXPECT_FALSE(ab == (OutputLines{"a", "b", ""}));
  const OutputLines none;
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(none.begin() == none.end());
}

}  // namespace
}  // namespace varnel
