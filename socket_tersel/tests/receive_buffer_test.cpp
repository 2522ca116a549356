#include "receive_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tersel {
namespace {

// Writes `bytes` as reads would, each asking for room for `min_free` bytes.
void receive(ReceiveBuffer& buffer, const std::string& bytes, std::size_t min_free = 4) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    char* into = buffer.free_space(min_free);
    std::size_t count = std::min(buffer.free_size(), bytes.size() - done);
    std::memcpy(into, bytes.data() + done, count);
    buffer.commit(count);
    done += count;
  }
}

std::string long_text(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text.push_back(static_cast<char>('a' + i * 7 % 26));
  return text;
}

TEST(ReceiveBuffer, TakesLinesInOrderAcrossReadsAndKeepsTheRest) {
  ReceiveBuffer buffer(64, 1024);
  receive(buffer, "first\nsec");
  EXPECT_EQ(buffer.take_line(), "first");
  EXPECT_EQ(buffer.take_line(), std::nullopt);
  receive(buffer, "ond\n\nthird");
  EXPECT_EQ(buffer.take_line(), "second");
  EXPECT_EQ(buffer.take_line(), "");
  EXPECT_EQ(buffer.take_line(), std::nullopt);
  EXPECT_EQ(buffer.take_rest(), "third");
  EXPECT_EQ(buffer.take_rest(), std::nullopt);
  EXPECT_EQ(buffer.size(), 0u);
}

// Growing, moving the kept bytes to the front and handing the storage over must not lose or
// reorder a byte, whatever the size of each read; short lines leave the storage in place.
TEST(ReceiveBuffer, LongLinesComeWholeAndByteExactAroundShortOnes) {
  const std::string long_line = long_text(300000);
  for (std::size_t min_free : {std::size_t{1}, std::size_t{100}, std::size_t{65536}}) {
    SCOPED_TRACE(min_free);
    ReceiveBuffer buffer(1000, 1 << 20);
    receive(buffer, "short\n" + long_line + "\nab", min_free);
    EXPECT_EQ(buffer.take_line(), "short");
    EXPECT_EQ(buffer.take_line(), long_line) << "copied out: more bytes follow it";
    receive(buffer, "c\n", min_free);
    EXPECT_EQ(buffer.take_line(), "abc");
    const std::size_t kept = buffer.capacity();
    receive(buffer, "tiny\n", min_free);
    EXPECT_EQ(buffer.take_line(), "tiny");
    EXPECT_EQ(buffer.capacity(), kept) << "a short line leaves the storage in place";
    receive(buffer, long_line + "\n", min_free);
    EXPECT_EQ(buffer.take_line(), long_line) << "handed over with its storage";
    EXPECT_EQ(buffer.capacity(), 0u);
    receive(buffer, long_line + "\nlast\n", min_free);
    EXPECT_GE(buffer.capacity(), long_line.size() + 1) << "new storage fits the next such line";
    EXPECT_EQ(buffer.take_line(), long_line);
    EXPECT_EQ(buffer.take_line(), "last");
  }
}

TEST(ReceiveBuffer, StorageAboveTheLimitIsGivenBackOnceEmpty) {
  ReceiveBuffer buffer(4096, 64);
  receive(buffer, std::string(1000, 'x') + "\nrest", 16);
  EXPECT_GE(buffer.capacity(), 1000u);
  EXPECT_EQ(buffer.take_line(), std::string(1000, 'x'));
  EXPECT_GE(buffer.capacity(), 1000u) << "not empty yet";
  EXPECT_EQ(buffer.take_rest(), "rest");
  EXPECT_EQ(buffer.capacity(), 0u);
  receive(buffer, "again\n");
  EXPECT_EQ(buffer.take_line(), "again");
  EXPECT_LE(buffer.capacity(), 64u);
}

// Whether each line is all ASCII, told right whichever piece its bytes came in, when every
// piece is searched for a line feed as it comes (as the client does).
TEST(ReceiveBuffer, TellsWhetherTheLastLineIsAscii) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<std::pair<std::string, bool>> lines;  // text, all ASCII
  };
  const std::string high = "caf\xC3\xA9";
  const std::vector<Case> cases = {
      {"plain across pieces", {"abc", "def", "ghi\n"}, {{"abcdefghi", true}}},
      {"high byte in the first piece", {high, "xyz", "\n"}, {{high + "xyz", false}}},
      {"high byte in the last piece", {"xyz", high + "\n"}, {{"xyz" + high, false}}},
      {"high byte after the line feed belongs to the next line",
       {"ab\n" + high, "\nplain\n"},
       {{"ab", true}, {high, false}, {"plain", true}}},
      {"a broken sequence",
       {"a\xFF", "b\n"},
       {{"a\xFF"
         "b",
         false}}},
  };
  for (const Case& c : cases) {
    ReceiveBuffer buffer(1 << 20, 1 << 20);
    std::vector<std::pair<std::string, bool>> got;
    for (const std::string& piece : c.pieces) {
      receive(buffer, piece);
      while (auto line = buffer.take_line()) got.emplace_back(*line, buffer.last_line_ascii());
    }
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

}  // namespace
}  // namespace tersel
