#include "utf8_text.h"

#include <gtest/gtest.h>

namespace tersel {
namespace {

TEST(CleanText, TrimsBlanksAndRepairsInvalidUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  a b \r", "a b"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four-byte character
      {"\xFF", "\xEF\xBF\xBD"},                  // never a lead byte
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong form
      {"x\xE2\x82", "x\xEF\xBF\xBD"},            // truncated sequence, replaced once
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // > U+10FFFF
      {"a\x80z", "a\xEF\xBF\xBDz"},  // lone continuation byte
  };
  for (const auto& [input, expected] : cases) {
    SCOPED_TRACE(::testing::PrintToString(input));
    EXPECT_EQ(clean_text(input), expected);
  }
}

// Long text is checked in blocks of 64 and 8 bytes and then byte by byte: an invalid byte is
// found (and a valid character kept) in every part of that scan.
TEST(CleanText, FindsANonAsciiByteAtEveryPositionOfALongLine) {
  const std::size_t size = 141;  // two 64-byte blocks, one 8-byte word and five single bytes
  for (std::size_t at = 0; at < size; ++at) {
    SCOPED_TRACE(at);
    std::string invalid(size, 'a');
    invalid[at] = '\xFF';
    std::string expected(size, 'a');
    expected.replace(at, 1, "\xEF\xBF\xBD");
    EXPECT_EQ(clean_text(invalid), expected);
    if (at + 2 > size) continue;
    std::string valid(size, 'a');
    valid.replace(at, 2, "\xC3\xA9");
    EXPECT_EQ(clean_text(valid), valid);
  }
}

}  // namespace
}  // namespace tersel
