// The checks of Response and the results they make.
#include "gantrel/harness/response.h"

#include <gtest/gtest.h>

#include <functional>

namespace gantrel {
namespace {

// One row of the table below: a check to run on a fresh Response and the reason it should leave
// there.
struct CheckCase {
  const char* what;
  // Returns true when the check finds a fault. A std::function lets a row also capture the JSON
  // values local to the test.
  std::function<bool(Response&)> check;
  std::optional<std::string> reason;  // none: the check finds no fault
};

// A check reports a fault twice, through its return value and through the reason stored in the
// Response, and the loop requires the two to agree.
TEST(Response, ChecksAndTheirReasons) {
  // Only x1 is given, and still check_coordinates_set passes: it does not ask for a full set of
  // corners.
  const Json coordinates = {{"coordinates", {{"x1", 1}}}};
  const Json no_coordinates = {{"class", "Button"}};
  // The rows mark the edges of each rule. A bare 0 or 0.0 counts as empty, but an array holding 0
  // does not. Allowing empty values still refuses null. Coordinates are judged by type and not by
  // value, so 15.0 is refused although it is whole, while -3 passes. When both coordinates are
  // wrong, the reason names x.
  CheckCase cases[] = {
      {"none", [](Response& r) { return r.check_is_none(Json(), "content"); }, "content is None"},
      {"not none", [](Response& r) { return r.check_is_none(Json::array(), "content"); }, {}},
      {"set: none", [](Response& r) { return r.check_is_set(Json(), "p path"); }, "p path is None"},
      {"set: empty text", [](Response& r) { return r.check_is_set("", "m"); }, "m is empty"},
      {"set: empty array", [](Response& r) { return r.check_is_set(Json::array(), "m"); },
       "m is empty"},
      {"set: number 0", [](Response& r) { return r.check_is_set(0, "ids"); }, "ids is empty"},
      {"set: number 0.0", [](Response& r) { return r.check_is_set(0.0, "ids"); }, "ids is empty"},
      {"set: array of 0", [](Response& r) { return r.check_is_set(Json::array({0}), "ids"); }, {}},
      {"set: number 2", [](Response& r) { return r.check_is_set(2, "ids"); }, {}},
      {"set: text", [](Response& r) { return r.check_is_set("a", "m"); }, {}},
      {"set: empty allowed", [](Response& r) { return r.check_is_set("", "m", false); }, {}},
      {"set: none, empty allowed", [](Response& r) { return r.check_is_set(Json(), "m", false); },
       "m is None"},
      {"not found: nullptr",
       [](Response& r) { return r.check_is_not_found(nullptr, "search path"); },
       "search path is not found"},
      {"found", [&](Response& r) { return r.check_is_not_found(&coordinates, "search path"); }, {}},
      {"coords: none", [](Response& r) { return r.check_coordinates_set(Json(), "click item"); },
       "click item is None"},
      {"coords: missing",
       [&](Response& r) { return r.check_coordinates_set(no_coordinates, "click item"); },
       "click item missing coordinates values"},
      {"coords: not an object",
       [](Response& r) { return r.check_coordinates_set(Json("x"), "click item"); },
       "click item missing coordinates values"},
      {"coords: present",
       [&](Response& r) { return r.check_coordinates_set(coordinates, "c"); },
       {}},
      {"values: ints", [](Response& r) { return r.check_coordinate_values(15, -3, "click"); }, {}},
      {"values: fractional x",
       [](Response& r) { return r.check_coordinate_values(15.5, 3, "click"); },
       "click x-coordinate is not an integer"},
      {"values: whole double",
       [](Response& r) { return r.check_coordinate_values(15.0, 3, "click"); },
       "click x-coordinate is not an integer"},
      {"values: text y", [](Response& r) { return r.check_coordinate_values(1, "3", "set text"); },
       "set text y-coordinate is not an integer"},
      {"values: x checked first",
       [](Response& r) { return r.check_coordinate_values(Json(), 0.5, "click"); },
       "click x-coordinate is not an integer"},
  };
  for (const CheckCase& c : cases) {
    // A new Response for each row, because a fault stays stored in it and would show up in the
    // next row.
    Response response("tag");
    bool fault = c.check(response);
    EXPECT_EQ(fault, c.reason.has_value()) << c.what;
    // Compares two optionals, so a row without a reason also requires that none was stored.
    EXPECT_EQ(response.ack_nak().reason, c.reason) << c.what;
    EXPECT_EQ(response.ack_nak().rsp, "tag") << c.what;
    if (fault) {
      EXPECT_EQ(response.ack_nak().value, "nak") << c.what;
    }
  }
}

TEST(Response, AnAnswerWithoutReasonBecomesAPlainAck) {
  Response response("click_left_at");
  // The answer's own name click_left gives way to the tag click_left_at, and the extra field is
  // left out of the result.
  AckNak result = response.check_response({{"rsp", "click_left"}, {"value", "ack"}, {"extra", 1}});
  EXPECT_EQ(result.to_json(), Json({{"rsp", "click_left_at"}, {"value", "ack"}}));
  EXPECT_FALSE(result.failed());
}

// Whether an answer failed is decided by its reason: the second row says "ack" but carries a
// reason and so becomes a nak.
TEST(Response, AFailedAnswerIsPassedOnUnderTheTag) {
  struct Case {
    Json answer;
    AckNak expected;
  } cases[] = {
      {{{"rsp", "frob"}, {"value", "nak"}, {"reason", "cb: unknown command"}},
       {"menu_click", "nak", "cb: unknown command"}},
      {{{"rsp", "x"}, {"value", "ack"}, {"reason", "response is empty"}},
       {"menu_click", "nak", "response is empty"}},  // a reason makes it a failure
      {{{"reason", "no value given"}}, {"menu_click", "nak", "no value given"}},
  };
  for (const Case& c : cases) {
    Response response("menu_click");
    AckNak result = response.check_response(c.answer);
    // Compared as JSON, which covers the tag, the value and the reason in one go.
    EXPECT_EQ(result.to_json(), c.expected.to_json());
    EXPECT_TRUE(result.failed());
  }
}

// Unlike check_response, which returns a new result, this check edits the answer it is given, so
// the answers here cannot be const.
TEST(Response, CheckForFailureRetagsTheAnswer) {
  Response response("search");
  Json failed = {{"rsp", "get_screen"}, {"value", "nak"}, {"reason", "r"}};
  EXPECT_TRUE(response.check_for_failure(failed));
  // The failed answer now carries the tag of the operation the caller asked for, in place of the
  // get_screen behind it.
  EXPECT_EQ(failed["rsp"], "search");
  Json fine = {{"rsp", "get_screen"}, {"value", "ack"}};
  EXPECT_FALSE(response.check_for_failure(fine));
  // An answer without a reason is left as it was, keeping its own name.
  EXPECT_EQ(fine["rsp"], "get_screen");
}

}  // namespace
}  // namespace gantrel
