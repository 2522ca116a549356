/*
 * Pins down how raw output bytes are decoded, recognised as progress noise and written in escaped
 * form. The cases call free functions on literal bytes and share no state, so each stands alone.
 */
#include "line_text.h"

#include <gtest/gtest.h>

namespace varnel {
namespace {

TEST(LineText, DecodeReplacesEachMaximalInvalidPart) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // Literals are split after some hex escapes because \xFF followed by b would be read as one
  // longer escape. A replacement covers the longest valid start of a sequence: E2 96 could still
  // become a character and gives one, while F4 cannot be followed by 90, so F4 90 80 80 gives
  // four.
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC3", "\xEF\xBF\xBD"},  // truncated two-byte sequence
      {"\xE2\x96"
       "x",
       "\xEF\xBF\xBD"
       "x"},                                     // truncated three-byte: one replacement
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong form: two replacements
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
  };
  for (const Case& c : cases) EXPECT_EQ(decode_utf8_lossy(c.bytes), c.text) << c.bytes;
}

TEST(LineText, NoiseLines) {
  EXPECT_TRUE(is_noise_line("\x1b[?25l"));
  EXPECT_TRUE(is_noise_line("\x1b[?25h"));
  EXPECT_TRUE(is_noise_line("\x1b[2K 42% done"));
  EXPECT_TRUE(is_noise_line("x \xE2\x96\x88 x"));  // U+2588 full block
  EXPECT_TRUE(is_noise_line("\xE2\x96\x80"));      // U+2580, first block element
  EXPECT_TRUE(is_noise_line("\xE2\x96\x9F"));      // U+259F, last
  EXPECT_FALSE(is_noise_line("\xE2\x96\xA0"));     // U+25A0, a geometric shape
  EXPECT_FALSE(is_noise_line("42%"));
  // One trailing space is enough to stop the cursor code from matching, and the next two cases
  // show that an escape byte plus a percent sign is not enough either.
  EXPECT_FALSE(is_noise_line("\x1b[?25l "));
  EXPECT_FALSE(is_noise_line("\x1b%"));
  EXPECT_FALSE(
      is_noise_line("\x1b"
                    "x%"));
}

TEST(LineText, ByteLiteral) {
  EXPECT_EQ(byte_literal("\x1b[?25l"), "b'\\x1b[?25l'");
  // Single quotes are the default; double quotes are used when the text holds only single ones.
  // With both kinds present, the single ones are escaped.
  EXPECT_EQ(byte_literal("it's"), "b\"it's\"");
  EXPECT_EQ(byte_literal("it's \"x\""), "b'it\\'s \"x\"'");
  EXPECT_EQ(byte_literal("a\\b\t\r\n\x7f\xe2\x96\x88"), "b'a\\\\b\\t\\r\\n\\x7f\\xe2\\x96\\x88'");
}

TEST(LineText, UnprintableAndEscapedForm) {
  EXPECT_FALSE(has_unprintable("plain text, caf\xC3\xA9 \xE2\x86\x90"));
  EXPECT_TRUE(has_unprintable("bell\x07"));
  EXPECT_TRUE(has_unprintable("zero\xE2\x80\x8Bwidth"));  // U+200B
  EXPECT_TRUE(has_unprintable("\xC2\xA0"));               // no-break space
  // A tab becomes \x09 here, unlike the \t of byte_literal. Escapes go by code point, with two,
  // four or eight digits, not by byte.
  EXPECT_EQ(escaped_quoted("a\"b\\c\x1b\t"), "\"a\\\"b\\\\c\\x1b\\x09\"");
  EXPECT_EQ(escaped_quoted("\xC3\xA9\xE2\x80\x8B\xF0\x9F\x98\x80"), "\"\\xe9\\u200b\\U0001f600\"");
}

}  // namespace
}  // namespace varnel
