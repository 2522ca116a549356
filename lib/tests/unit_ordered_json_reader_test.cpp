/*
 * Checks that OrderedJsonReader::parse builds ordered JSON values with the right member order,
 * number kinds and nesting limit, and that it refuses bad text with a readable vorlec::JsonError.
 * Small builders make the long or deep texts, and each test walks a table of cases under
 * SCOPED_TRACE, so a failure names its case. Accepted text is judged by dumping the result or
 * reading its value; refused text is judged by the message of the caught exception. The tests
 * share no state and can run in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mvc_model/ordered_json_reader.h"
#include "vorlec_logger/json_text.h"

namespace ordinex {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// All openers come before all closers, so each container holds just the next one and the innermost
// is empty: "[", "]" and 3 give "[[[]]]". The depth counts that empty innermost container too.
std::string nested(const std::string& open, const std::string& close, int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// n objects, each the only member "a" of the one around it, the innermost holding 0.
std::string nested_objects(int n) {
  // With n = 2 this gives {"a":{"a":0}}. The innermost 0 is a plain value and adds no level, so
  // the text is exactly n levels deep.
  std::string text;
  for (int i = 0; i < n; ++i) text += "{\"a\":";
  text += "0";
  for (int i = 0; i < n; ++i) text += "}";
  return text;
}

// An object of n members "k0".."k{n-1}" with values 0..n-1, then `tail` (members text).
std::string object_of(int n, const std::string& tail) {
  std::string text = "{";
  // Every member is followed by a comma, including the last, so `tail` must hold at least one
  // member; an empty one would leave ",}" and make the text invalid. With n = 2 and tail "n":1 the
  // result is {"k0":0,"k1":1,"n":1}.
  for (int i = 0; i < n; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  return text + tail + "}";
}

// Texts the reader takes: what it builds, written back compactly. Every one of them also
// reads as nlohmann's own ordered parser reads it (same members, same order, same values).
TEST(OrderedJsonReader, BuildsWhatTheTextSays) {
  // `compact` is the expected dump() of the value read from `text`, so it has no whitespace, and
  // characters that were escaped in the text appear as raw UTF-8.
  struct Case {
    const char* label;
    std::string text;
    std::string compact;
  };
  const std::vector<Case> cases = {
      {"members keep the order of the text", R"({"b":1,"a":2,"c":{"z":1,"y":2}})",
       R"({"b":1,"a":2,"c":{"z":1,"y":2}})"},
      {"a repeated key keeps its first place and takes the last value", R"({"a":1,"b":2,"a":3})",
       R"({"a":3,"b":2})"},
      {"a repeated key's object is replaced, not merged", R"({"a":{"x":1},"b":0,"a":{"y":2}})",
       R"({"a":{"y":2},"b":0})"},
      {"repeated keys in a large object (indexed keys)",
       object_of(20, R"("k3":"x","k19":"y","n":1)"),
       [] {
         std::string expected = "{";
         // k3 and k19 come again in the tail, yet must show their new values at positions 3 and
         // 19; only the new key n is added at the end.
         for (int i = 0; i < 20; ++i) {
           const std::string value = i == 3 ? "\"x\"" : i == 19 ? "\"y\"" : std::to_string(i);
           expected += "\"k" + std::to_string(i) + "\":" + value + ",";
         }
         return expected + "\"n\":1}";
       }()},
      {"repeated keys after the key index has grown several times",
       object_of(300, R"("k0":"x","k150":"y","k299":"z","n":1)"),
       [] {
         std::string expected = "{";
         // Repeats the first, a middle and the last of 300 keys, so a lookup that loses early or
         // late entries as the object grows shows up as a duplicate or misplaced member.
         for (int i = 0; i < 300; ++i) {
           const std::string value = i == 0     ? "\"x\""
                                     : i == 150 ? "\"y\""
                                     : i == 299 ? "\"z\""
                                                : std::to_string(i);
           expected += "\"k" + std::to_string(i) + "\":" + value + ",";
         }
         return expected + "\"n\":1}";
       }()},
      {"objects after a large one hold only their own members",
       "{\"a\":" + object_of(40, R"("n":1)") + R"(,"b":{"x":1},"c":{"k1":2}})",
       "{\"a\":" + object_of(40, R"("n":1)") + R"(,"b":{"x":1},"c":{"k1":2}})"},
      {"a repeated key in an inner object stays in that object", R"({"o":{"a":1,"a":2},"a":0})",
       R"({"o":{"a":2},"a":0})"},
      {"escaped NUL in a string and in a key", R"({"a\u0000b":"c\u0000d"})",
       R"({"a\u0000b":"c\u0000d"})"},
      {"arrays keep their order", R"([3,1,[2,[]],{},null,true,false,"s"])",
       R"([3,1,[2,[]],{},null,true,false,"s"])"},
      {"a bare value", R"("text")", R"("text")"},
      {"whitespace around everything", " \n\t{ \"a\" : [ 1 , 2 ] }\r\n ", R"({"a":[1,2]})"},
      {"UTF-8 and escaped surrogate pairs", "{\"caf\xc3\xa9\":\"\\ud83d\\ude00\"}",
       "{\"caf\xc3\xa9\":\"\xf0\x9f\x98\x80\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Json read = OrderedJsonReader::parse(c.text);
    EXPECT_EQ(read.dump(), c.compact);
    // The line before compares with a hand-written result; this one compares with the library's
    // own parser, so an error in the expected text can't pass unnoticed.
    EXPECT_EQ(read.dump(), Json::parse(c.text).dump());
  }
  const Json with_nul = OrderedJsonReader::parse(R"({"a\u0000b":"c\u0000d"})");
  // The explicit length 3 is needed because a std::string built from a plain literal would stop at
  // the NUL and hold just "a".
  EXPECT_EQ(with_nul.begin().key(), std::string("a\0b", 3));
  EXPECT_EQ(with_nul.begin().value().get<std::string>(), std::string("c\0d", 3));
}

// Numbers at the limits: which kind the reader makes and its value.
TEST(OrderedJsonReader, NumbersAtTheLimits) {
  enum class Kind { integer, unsigned_integer, floating };
  struct Case {
    const char* text;
    Kind kind;
    double value;  // compared as a double; the integer cases below also compare exactly
  };
  // Some neighbours are equal as doubles: 18446744073709551615 rounds to 2^64, the same value as
  // 18446744073709551616, so the kind is what tells them apart. "-0" expects a positive zero
  // because an integer has no signed zero, while "-0.0" keeps its sign. 1e-400 underflows to zero
  // and is accepted.
  const std::vector<Case> cases = {
      {"0", Kind::unsigned_integer, 0},
      {"-0", Kind::integer, 0},
      {"-0.0", Kind::floating, -0.0},
      {"9223372036854775807", Kind::unsigned_integer, 9223372036854775807.0},
      {"-9223372036854775808", Kind::integer, -9223372036854775808.0},
      {"18446744073709551615", Kind::unsigned_integer, 18446744073709551615.0},
      {"18446744073709551616", Kind::floating, 18446744073709551616.0},
      {"-9223372036854775809", Kind::floating, -9223372036854775809.0},
      {"1e2", Kind::floating, 100},
      {"1E+2", Kind::floating, 100},
      {"-1.5e-3", Kind::floating, -0.0015},
      {"1.7976931348623157e308", Kind::floating, std::numeric_limits<double>::max()},
      {"-1.7976931348623157e308", Kind::floating, -std::numeric_limits<double>::max()},
      {"4.9e-324", Kind::floating, std::numeric_limits<double>::denorm_min()},
      {"1e-400", Kind::floating, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Json read = OrderedJsonReader::parse(c.text);
    switch (c.kind) {
      case Kind::integer:
        // is_number_integer() is also true for unsigned values, so the second condition is needed
        // to single out the signed kind.
        EXPECT_TRUE(read.is_number_integer() && !read.is_number_unsigned());
        break;
      case Kind::unsigned_integer:
        EXPECT_TRUE(read.is_number_unsigned());
        break;
      case Kind::floating:
        EXPECT_TRUE(read.is_number_float());
        break;
    }
    EXPECT_EQ(read.get<double>(), c.value);
    // -0.0 == 0.0 holds, so the equality check above can't see a lost sign; signbit can.
    EXPECT_EQ(std::signbit(read.get<double>()), std::signbit(c.value));
  }
  // As doubles, the largest int64_t and uint64_t round up to 2^63 and 2^64, so exact values have
  // to be compared as integers.
  EXPECT_EQ(OrderedJsonReader::parse("-9223372036854775808").get<int64_t>(),
            std::numeric_limits<int64_t>::min());
  EXPECT_EQ(OrderedJsonReader::parse("9223372036854775807").get<int64_t>(),
            std::numeric_limits<int64_t>::max());
  EXPECT_EQ(OrderedJsonReader::parse("18446744073709551615").get<uint64_t>(),
            std::numeric_limits<uint64_t>::max());
}

// Nesting up to the limit is taken; one level more is refused with a clear reason, however
// deep the text goes (no recursion that a hostile file could exhaust).
TEST(OrderedJsonReader, NestingUpToItsLimit) {
  // No limit is passed here, so these two calls also pin the default: it must admit 256 levels.
  EXPECT_NO_THROW(OrderedJsonReader::parse(nested("[", "]", 256)));
  EXPECT_NO_THROW(OrderedJsonReader::parse(nested_objects(256)));
  struct Case {
    std::string text;
    int max_depth;
  };
  // Each text exceeds its limit, most by a single level. "[]" at 0 shows that an empty container
  // already counts as a level.
  const std::vector<Case> refused = {
      {nested("[", "]", 257), 256},
      {nested_objects(257), 256},
      {nested("[", "]", 1000000), 256},
      {"[[1]]", 1},
      {"[]", 0},
  };
  for (const Case& c : refused) {
    // Cut to 20 characters because the million-level text is two million characters long.
    SCOPED_TRACE(c.text.substr(0, 20) + " at most " + std::to_string(c.max_depth));
    try {
      OrderedJsonReader::parse(c.text, c.max_depth);
      // Reached only when parse returns without throwing. The failure is non-fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << "taken";
    } catch (const vorlec::JsonError& e) {
      EXPECT_EQ(std::string(e.what()),
                "invalid JSON: nested deeper than " + std::to_string(c.max_depth) + " levels");
    }
  }
  // Plain values take no level: "[1]" fits in 1 and a bare 7 fits in 0.
  EXPECT_EQ(OrderedJsonReader::parse("[1]", 1).dump(), "[1]");
  EXPECT_EQ(OrderedJsonReader::parse("7", 0).dump(), "7");
  const Json deep = OrderedJsonReader::parse(nested("[", "]", 256));
  const Json* inner = &deep;
  // Starts at 1 for the outermost array, so 255 steps inward give 256. The empty() test must come
  // before [0], which does no bounds check on a const array.
  int depth = 1;
  while (!inner->empty()) {
    inner = &(*inner)[0];
    ++depth;
  }
  EXPECT_EQ(depth, 256);
}

// Text that is not JSON, or that could not be written back as read, is refused with a
// message that starts "invalid JSON: " and says why.
TEST(OrderedJsonReader, RefusesWhatIsNotJson) {
  struct Case {
    const char* label;
    std::string text;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"empty text", "", "invalid JSON: "},
      {"a raw NUL byte", std::string("{\"a\":\"x\0y\"}", 11),
       "line 1, column 8: a NUL byte cannot stand in JSON text"},
      {"a raw NUL byte after the value", std::string("{}\n\0", 4), "line 2, column 1"},
      {"a number beyond a double", "[1e309]", "number overflow parsing '1e309'"},
      {"a negative number beyond a double", "{\"a\":-1e400000}", "number overflow"},
      {"invalid UTF-8", "[\"\xff\"]", "invalid JSON: "},
      {"a lone surrogate", R"(["\ud800"])", "surrogate"},
      {"a trailing comma", R"({"a":1,})", "invalid JSON: "},
      {"an unclosed object", R"({"a":1)", "invalid JSON: "},
      {"two values", "{} {}", "invalid JSON: "},
      {"a single-quoted string", "['a']", "invalid JSON: "},
      {"a leading zero", "[01]", "invalid JSON: "},
      {"NaN", "[NaN]", "invalid JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      OrderedJsonReader::parse(c.text);
      ADD_FAILURE() << "taken";
    } catch (const vorlec::JsonError& e) {
      EXPECT_THAT(e.what(), StartsWith("invalid JSON: "));
      EXPECT_THAT(e.what(), HasSubstr(c.says));
      // The library's own messages begin with "[json.exception", so this demands that such a
      // prefix is not passed on right after "invalid JSON: ".
      EXPECT_THAT(e.what(), Not(StartsWith("invalid JSON: [json.exception")));
    }
  }
}

}  // namespace
}  // namespace ordinex
