/*
 * Pins the exact text given by the number formatter and the three JSON writers, and the errors
 * thrown by the parser. Most tests walk a table of inputs and expected texts. One sample object
 * serves all three writers, so their results differ only in layout, and written text is parsed
 * again to show that the value survives. The parser tests cover malformed text, NUL bytes and
 * nesting depth.
 */
#include "vorlec_logger/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vorlec {
namespace {

using nlohmann::ordered_json;

// Fixed form holds from 1e-4 up to just below 1e16: 9999999999999998.0 is written out, 1e16
// becomes 1e+16 and 9.99e-5 becomes 9.99e-05. Whole numbers in fixed form end in ".0", so they
// still read as floating point, and negative zero keeps its sign.
TEST(FormatDouble, ShortestDigitsInFixedOrExponentForm) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, "1.0"},
      {0.33, "0.33"},
      {0.676371, "0.676371"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {1e-4, "0.0001"},
      {1e-7, "1e-07"},
      {9.99e-5, "9.99e-05"},
      {-2.5, "-2.5"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.5e300, "1.5e+300"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456.789, "123456.789"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_double(c.value), c.text) << c.text;
  }
}

// JSON has no spelling for NaN or infinity, so null keeps the written text valid.
TEST(FormatDouble, NonFiniteValuesBecomeNull) {
  EXPECT_EQ(format_double(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(format_double(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(format_double(-std::numeric_limits<double>::infinity()), "null");
}

TEST(FormatDouble, ReadsBackExactly) {
  for (double x : {0.676371, 1.0 / 3.0, 2.0 / 3.0 * 1e-9, 6.02214076e23, 0.01 * 7}) {
    // Compared without a tolerance: the shortest digits must still identify the very same double.
    EXPECT_EQ(std::stod(format_double(x)), x) << format_double(x);
  }
}

// "zeta" stands before "alpha" on purpose: a writer that sorted its keys would fail. The object
// also mixes scalars, empty containers and a nested object.
ordered_json sample() {
  ordered_json j = ordered_json::object();
  j["zeta"] = 1;
  j["alpha"] = ordered_json::array({0.676371, true, nullptr, "x"});
  j["empty_o"] = ordered_json::object();
  j["empty_a"] = ordered_json::array();
  j["nested"] = {{"k", -3}};
  return j;
}

TEST(JsonPretty, IndentsTwoKeepsOrderAndEmptyContainersOnOneLine) {
  const std::string expected =
      "{\n"
      "  \"zeta\": 1,\n"
      "  \"alpha\": [\n"
      "    0.676371,\n"
      "    true,\n"
      "    null,\n"
      "    \"x\"\n"
      "  ],\n"
      "  \"empty_o\": {},\n"
      "  \"empty_a\": [],\n"
      "  \"nested\": {\n"
      "    \"k\": -3\n"
      "  }\n"
      "}";
  EXPECT_EQ(json_pretty(sample()), expected);
}

TEST(JsonPretty, ScalarsAndEmptyTopLevel) {
  EXPECT_EQ(json_pretty(ordered_json::object()), "{}");
  EXPECT_EQ(json_pretty(ordered_json::array()), "[]");
  // A whole double keeps its ".0" at the top level too, while the integer in the next check has
  // none.
  EXPECT_EQ(json_pretty(ordered_json(1e15)), "1000000000000000.0");
  EXPECT_EQ(json_pretty(ordered_json(18446744073709551615ULL)), "18446744073709551615");
  EXPECT_EQ(json_pretty(ordered_json(nullptr)), "null");
}

TEST(JsonLine, SeparatorsAndNoLineEnds) {
  EXPECT_EQ(json_line(sample()),
            "{\"zeta\": 1, \"alpha\": [0.676371, true, null, \"x\"], \"empty_o\": {}, "
            "\"empty_a\": [], \"nested\": {\"k\": -3}}");
  // Line ends inside a string are escaped, so the result stays on one line whatever the text
  // holds.
  EXPECT_EQ(json_line(ordered_json("a\nb\r\x01")), "\"a\\nb\\r\\u0001\"");
}

TEST(JsonCompact, NoBlanks) {
  EXPECT_EQ(json_compact(sample()),
            "{\"zeta\":1,\"alpha\":[0.676371,true,null,\"x\"],\"empty_o\":{},\"empty_a\":[],"
            "\"nested\":{\"k\":-3}}");
}

// Characters above U+FFFF need a surrogate pair: for U+1F600, 0x1F600 - 0x10000 = 0xF600, whose
// upper ten bits give d83d and lower ten bits de00. DEL is escaped although it is ASCII, and the
// slash is not.
TEST(JsonWriters, EscapeEverythingOutsideAscii) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"caf\xC3\xA9", "\"caf\\u00e9\""},
      {"\xE2\x86\x90", "\"\\u2190\""},
      {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\t\b\f\x1f\x7f", "\"\\t\\b\\f\\u001f\\u007f\""},
      {std::string("a\0b\x01\r\n", 6), "\"a\\u0000b\\u0001\\r\\n\""},
      {"\xF4\x8F\xBF\xBF", "\"\\udbff\\udfff\""},
      {"\xF0\x90\x80\x80", "\"\\ud800\\udc00\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_line(ordered_json(c.in)), c.out);
    EXPECT_EQ(json_pretty(ordered_json(c.in)), c.out);
  }
  // Keys are escaped the same way.
  EXPECT_EQ(json_line(ordered_json{{"\xC3\xA9", 1}}), "{\"\\u00e9\": 1}");
}

TEST(JsonWriters, InvalidUtf8IsWrittenAsReplacementCharacters) {
  // Each maximal ill-formed part becomes one U+FFFD; what follows it is kept.
  const struct {
    // In the last case E2 86 starts a three-byte character that the next E2 cuts off, so those two
    // bytes give one U+FFFD and the complete arrow after them survives.
    std::string in;
    const char* out;
  } cases[] = {
      {"\xC3", "\"\\ufffd\""},
      {"a\xFF", "\"a\\ufffd\""},
      {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                        // overlong form
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // surrogate in UTF-8
      {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
      {"\xF0\x9F\x98x", "\"\\ufffdx\""},                         // cut short
      {"\xE2\x86\xE2\x86\x90", "\"\\ufffd\\u2190\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_line(ordered_json(c.in)), c.out) << c.in;
    EXPECT_EQ(json_pretty(ordered_json{{c.in, 1}}), std::string("{\n  ") + c.out + ": 1\n}");
    // Replacement changes the value, so the written text is compared with the parsed expected
    // text, not with the input.
    EXPECT_EQ(json_parse(json_compact(ordered_json(c.in))), json_parse(c.out))
        << "written text is valid JSON";
  }
}

TEST(JsonWriters, OutputParsesBackToTheSameValue) {
  ordered_json j = sample();
  j["text"] = "caf\xC3\xA9 \xF0\x9F\x98\x80 \"q\"\n";
  // Takes the exponent form through the round trip as well.
  j["small"] = 1e-300;
  EXPECT_EQ(json_parse(json_pretty(j)), j);
  EXPECT_EQ(json_parse(json_line(j)), j);
  EXPECT_EQ(json_parse(json_compact(j)), j);
}

TEST(JsonParse, KeepsMemberOrder) {
  const auto j = json_parse(R"({"b": 1, "a": 2})");
  EXPECT_EQ(j.begin().key(), "b");
}

TEST(JsonParse, InvalidTextGivesClearError) {
  // Besides broken syntax, the list has a second value after the first ("1 2"), a lead byte
  // without its continuation byte, and the non-standard NaN and single quotes.
  for (const std::string bad :
       {"", "{", "[1,]", "{\"a\" 1}", "nul", "1 2", "\"\xC3\x28\"", "\"\xFF\"", "NaN", "'a'"}) {
    try {
      (void)json_parse(bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const JsonError& e) {
      // The message must begin with the logger's own wording, and the library's "[json.exception"
      // tag must not show through.
      EXPECT_EQ(std::string(e.what()).rfind("invalid JSON: ", 0), 0U) << e.what();
      EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
    }
  }
}

// The explicit lengths keep the NUL and what follows it in the string; a plain literal would end
// there. Columns count from 1: {"a": 1} fills columns 1 to 8, so the NUL is at column 9, even when
// it is the last byte.
TEST(JsonParse, NulByteMakesTheWholeTextInvalid) {
  const struct {
    std::string text;
    const char* where;
  } cases[] = {
      {std::string("{\"a\": 1}\0garbage", 16), "line 1, column 9"},
      {std::string("{\"a\": 1}\0", 9), "line 1, column 9"},
      {std::string("{\n  \"a\": \"x\0y\"\n}", 16), "line 2, column 10"},
      {std::string("\0", 1), "line 1, column 1"},
  };
  for (const auto& c : cases) {
    try {
      (void)json_parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const JsonError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("invalid JSON: parse error at ") + c.where +
                                           ": a NUL byte cannot stand in JSON text");
    }
  }
  EXPECT_EQ(json_parse("\"a\\u0000b\"").get<std::string>(), std::string("a\0b", 3));
}

// The limit is the deepest level still accepted: 256 by default, or the second argument. Objects
// count like arrays, so the four nested objects below exceed a limit of 3.
TEST(JsonParse, DepthLimit) {
  const auto nested = [](int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']');
  };
  EXPECT_NO_THROW((void)json_parse(nested(256)));
  EXPECT_THROW((void)json_parse(nested(257)), JsonError);
  EXPECT_NO_THROW((void)json_parse(nested(3), 3));
  EXPECT_THROW((void)json_parse(nested(4), 3), JsonError);
  EXPECT_THROW((void)json_parse(R"({"a":{"b":{"c":{}}}})", 3), JsonError);
  // Far too deep for a recursive writer: rejected, not crashed.
  try {
    (void)json_parse(nested(1000000));
    ADD_FAILURE();
  } catch (const JsonError& e) {
    // The message names the limit, which shows that the depth check refused the text.
    EXPECT_NE(std::string(e.what()).find("nested deeper than 256"), std::string::npos);
  }
}

}  // namespace
}  // namespace vorlec
