// GantrelHarness::wait_for and picture against a fake program whose screen report changes
// from one get_screen to the next, so that a value "appears late" after a known number of
// reports rather than after a time. No assertion depends on how long anything takes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "canned_report.h"
#include "gantrel/harness/report_search.h"
#include "harness_fixture.h"

namespace gantrel {
namespace {

using testing::FakeProgram;
using namespace std::chrono_literals;

// One name per level, starting with the root's own name; the cases below that need a value or a
// state mostly wait on this label.
const NamePath curr_file = {"root", "main", "curr_file"};

// The label root/main/curr_file of the canned report.
Json& curr_file_node(Json& report) { return report["children"][1]["children"][0]; }

// Adds a counted report handler to the harness fixture. Tests steer a wait by report number: a
// change sees n = 1 for the first report after the counter is zeroed, and the final count shows
// how often the harness polled.
class WaitForTest : public testing::HarnessFixture {
 protected:
  // Answers the n-th get_screen (counting from 1) with the canned report changed by
  // `change`, and acks anything else.
  void serve_reports(std::function<void(int n, Json& report)> change) {
    // The handler takes its own share of the counter. The member served belongs to the derived
    // class and is destroyed before fake in the base class, so a handler reaching it through the
    // test object could outlive it.
    auto count = served;
    fake.set_handler([count, change](const Json& cmd) -> std::optional<Json> {
      // Other commands are acked under their own name and leave the counter alone, so only screen
      // reports move n.
      if (cmd["cmd"] != "get_screen") return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
      // Built anew for each request, so edits do not add up: a change that wants a value in
      // reports 1 to 3 has to set it in each of them.
      Json report = testing::canned_report();
      change(++*count, report);
      return report;
    });
  }

  // Atomic because the handler counts while the test reads. Tests reset it by assigning 0 to the
  // number, not by replacing the pointer, since installed handlers share this same counter.
  std::shared_ptr<std::atomic<int>> served = std::make_shared<std::atomic<int>>(0);
};

// The condition "selected" is met by the value "not selected", so value_holds looks for contained
// text, not equality. The handler is installed before connect, so the count of 1 also shows that
// connecting requests no report.
TEST_F(WaitForTest, AConditionThatHoldsAlreadyNeedsOneReport) {
  serve_reports([](int, Json&) {});
  connect();
  NodeResult found = harness.wait_for(curr_file, WaitCondition::value_holds("selected"));
  ASSERT_TRUE(found.ok()) << found.failure().to_json().dump();
  EXPECT_EQ(found.node()["value"], "not selected");
  EXPECT_EQ(*served, 1);
  ASSERT_TRUE(harness.content().has_value());  // the report waited on is the content
  EXPECT_TRUE(harness.exists(curr_file));
}

// In each case reports 1 to 3 miss the condition and report 4 meets it, so a correct wait returns
// after exactly four reports, however long the polls take.
TEST_F(WaitForTest, WaitsForWhatAppearsLate) {
  struct Case {
    const char* what;
    NamePath path;
    WaitCondition condition;
    std::function<void(int n, Json& report)> change;  // the condition holds from report 4
  };
  // Between them the cases cover text inside a value, a state, a widget that is absent at first,
  // and one line of a value that is an array.
  const Case cases[] = {
      {"value", curr_file, WaitCondition::value_holds("done"),
       [](int n, Json& r) { curr_file_node(r)["value"] = n < 4 ? "working 50%" : "done 100%"; }},
      {"state", curr_file, WaitCondition::state_holds("disabled"),
       [](int n, Json& r) { curr_file_node(r)["state"] = n < 4 ? "normal" : "disabled"; }},
      {"widget",
       {"root", "main", "late"},
       WaitCondition::exists(),
       [](int n, Json& r) {
         // Appended behind the existing children of main, so the positions that curr_file_node
         // relies on stay as they are.
         if (n >= 4)
           r["children"][1]["children"].push_back(
               testing::widget("Label", "late", "here", testing::coords(0, 0, 5, 5)));
       }},
      {"line of a list value", curr_file, WaitCondition::value_holds("b.json"),
       [](int n, Json& r) {
         curr_file_node(r)["value"] =
             n < 4 ? Json::array({"a.json"}) : Json::array({"a.json", "b.json"});
       }},
  };
  connect();
  for (const Case& c : cases) {
    *served = 0;
    // Replaces the handler of the previous case. The counter was zeroed just before, so this
    // change counts from 1 again.
    serve_reports(c.change);
    NodeResult found = harness.wait_for(c.path, c.condition);
    ASSERT_TRUE(found.ok()) << c.what << ": " << found.failure().to_json().dump();
    EXPECT_EQ(found.node()["name"], c.path.back()) << c.what;
    EXPECT_EQ(*served, 4) << c.what << ": polls until the report that meets it, then stops";
  }
}

// A wait that runs out gives a nak tagged wait_for, whose reason joins the path, the condition,
// the limit and what the last poll saw.
TEST_F(WaitForTest, TimeOutNamesPathConditionAndLastValueSeen) {
  struct Case {
    NamePath path;
    WaitCondition condition;
    std::function<void(int n, Json& report)> change;
    // Compared as a prefix only, because the first case ends in a report number that depends on
    // how many polls fit into 120 ms.
    std::string reason;
  };
  const Case cases[] = {
      {curr_file, WaitCondition::value_holds("done"),
       [](int n, Json& r) { curr_file_node(r)["value"] = "working " + std::to_string(n); },
       "root/main/curr_file: value holds \"done\" not met within 120 ms; last seen: value "
       "\"working "},
      {curr_file, WaitCondition::state_holds("disabled"), [](int, Json&) {},
       "root/main/curr_file: state holds \"disabled\" not met within 120 ms; last seen: state "
       "\"normal\""},
      {{"root", "main", "absent"},
       WaitCondition::exists(),
       [](int, Json&) {},
       "root/main/absent: exists not met within 120 ms; last seen: no widget at the path"},
      {curr_file, WaitCondition::value_holds("x"),
       [](int, Json& r) {
         // Replaces the whole report by a failed answer. The wait treats it as a condition not
         // met, and the answer's reason ends up in brackets in the message.
         r = Json{{"rsp", "get_screen"}, {"value", "nak"}, {"reason", "busy"}};
       },
       "root/main/curr_file: value holds \"x\" not met within 120 ms; last seen: no screen "
       "report (busy)"},
  };
  connect();
  for (const Case& c : cases) {
    *served = 0;
    serve_reports(c.change);
    NodeResult result = harness.wait_for(c.path, c.condition, 120ms);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.failure().rsp, "wait_for");
    EXPECT_EQ(result.failure().value, "nak");
    // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
    // reason starts with the expected text.
    EXPECT_EQ(result.failure().reason.value_or("").rfind(c.reason, 0), 0u)
        << result.failure().reason.value_or("(none)");
    // How many polls fit into the limit varies from run to run, so only the lower bound of one
    // report is checked.
    EXPECT_GE(*served, 1);
  }
  // The last value is the one of the last report, not of the first.
  *served = 0;
  // Runs the first case again to check the full text. Had the wait fetched 5 reports, the last
  // value would be "working 5" and the counter 5, so the expected reason is the prefix followed by
  // 5 and the closing quote.
  serve_reports(cases[0].change);
  NodeResult result = harness.wait_for(curr_file, WaitCondition::value_holds("done"), 120ms);
  EXPECT_EQ(result.failure().reason.value_or(""),
            cases[0].reason + std::to_string(served->load()) + "\"");
}

// Each further condition is met once the report shows it (from report 4 on) and times out,
// naming what was last seen, when it never does; exists() keeps its meaning and is met by a
// widget of a screen that is not shown.
TEST_F(WaitForTest, VisibleEnabledValueEqualsMatchesAndPredicate) {
  const NamePath target = {"root", "<unknown>", "target"};
  // Gives the fourth child of the root an empty box. The expected message names root/<unknown>,
  // the target's container, as not mapped, so the target becomes invisible through its parent
  // while its own node stays unchanged.
  auto hide_target = [](Json& r) { r["children"][3]["coordinates"] = testing::coords(0, 0, 0, 0); };
  // The second argument is the text that describe() contributes to the time-out message. A value
  // that is plain text fails at is_array, whatever its length.
  auto two_lines = WaitCondition::satisfies(
      [](const Json& node) { return node["value"].is_array() && node["value"].size() == 2; },
      "holds two lines");
  struct Case {
    const char* what;
    NamePath path;
    WaitCondition condition;
    std::function<void(int n, Json& report)> change;  // meets the condition from report 4
    std::function<void(int n, Json& report)> never;   // never meets it
    std::string last_seen;
  };
  // The never values are near misses: "done 50%" contains "done" but does not equal it, and the
  // colon in "done: 100%" breaks the pattern "done [0-9]+%".
  const Case cases[] = {
      {"visible", target, WaitCondition::visible(),
       [&](int n, Json& r) {
         // From report 4 on the canned report goes out unedited, and there the target is visible.
         if (n < 4) hide_target(r);
       },
       [&](int, Json& r) { hide_target(r); },
       "root/<unknown>/target lies outside root/<unknown>, which is not mapped"},
      {"enabled", curr_file, WaitCondition::enabled(),
       [](int n, Json& r) { curr_file_node(r)["state"] = n < 4 ? "disabled" : "normal"; },
       [](int, Json& r) { curr_file_node(r)["state"] = "disabled"; }, "state \"disabled\""},
      {"value equals", curr_file, WaitCondition::value_equals("done"),
       [](int n, Json& r) { curr_file_node(r)["value"] = n < 4 ? "done 50%" : "done"; },
       [](int, Json& r) { curr_file_node(r)["value"] = "done 50%"; }, "value \"done 50%\""},
      {"value matches", curr_file, WaitCondition::value_matches("done [0-9]+%"),
       [](int n, Json& r) { curr_file_node(r)["value"] = n < 4 ? "working" : "done 100%"; },
       [](int, Json& r) { curr_file_node(r)["value"] = "done: 100%"; }, "value \"done: 100%\""},
      {"predicate", curr_file, two_lines,
       [](int n, Json& r) {
         curr_file_node(r)["value"] = n < 4 ? Json::array({"a"}) : Json::array({"a", "b"});
       },
       [](int, Json& r) { curr_file_node(r)["value"] = Json::array({"a"}); },
       "the widget with value [\"a\"]"},
  };
  connect();
  for (const Case& c : cases) {
    *served = 0;
    serve_reports(c.change);
    NodeResult found = harness.wait_for(c.path, c.condition);
    ASSERT_TRUE(found.ok()) << c.what << ": " << found.failure().to_json().dump();
    EXPECT_EQ(*served, 4) << c.what;

    // The counter is not reset here and runs on from 4, which does no harm because the never
    // changes ignore n.
    serve_reports(c.never);
    NodeResult timed_out = harness.wait_for(c.path, c.condition, 120ms);
    ASSERT_FALSE(timed_out.ok()) << c.what;
    EXPECT_EQ(timed_out.failure().reason, joined(c.path) + ": " + c.condition.describe() +
                                              " not met within 120 ms; last seen: " + c.last_seen)
        << c.what;
  }
  serve_reports([&](int, Json& r) { hide_target(r); });
  // With a limit of 0 ms the wait still has to look at one report, otherwise it could not succeed.
  // The target's container is hidden, yet exists() is met.
  EXPECT_TRUE(harness.wait_for(target, WaitCondition::exists(), 0ms).ok());

  *served = 0;
  // The unclosed bracket makes the pattern invalid. The counter staying at 0 shows that the
  // pattern is checked before any report is requested.
  NodeResult invalid = harness.wait_for(curr_file, WaitCondition::value_matches("(done"));
  ASSERT_FALSE(invalid.ok());
  EXPECT_EQ(invalid.failure().reason.value_or("").rfind(
                "root/main/curr_file: invalid pattern \"(done\"", 0),
            0u)
      << invalid.failure().reason.value_or("");
  EXPECT_EQ(*served, 0) << "an invalid pattern fails at once";
}

// Both refusals come back before a report is requested, as the final count of 0 confirms.
TEST_F(WaitForTest, RefusesAnEmptyPathAndAHarnessWithoutClient) {
  serve_reports([](int, Json&) {});
  connect();
  EXPECT_EQ(harness.wait_for({}, WaitCondition::exists()).failure().to_json(),
            Json({{"rsp", "wait_for"}, {"value", "nak"}, {"reason", "wait path is empty"}}));
  // Ends the client so that the next wait finds none. TearDown calls term again, so term has to
  // bear being called twice.
  harness.term();
  EXPECT_EQ(harness.wait_for(curr_file, WaitCondition::exists()).failure().reason,
            "client is None");
  EXPECT_EQ(*served, 0);
}

TEST_F(WaitForTest, PictureSendsThePathAndPassesTheProgramsAnswerOn) {
  connect();
  // Installed after connect because it answers whatever command arrives as a picture. The default
  // "" lets a command without a path fall through to the nak.
  fake.set_handler([](const Json& cmd) -> std::optional<Json> {
    if (cmd.value("path", "") == "/tmp/w.png")
      return Json{{"rsp", "picture"}, {"value", "ack"}, {"width", 3}, {"height", 2}};
    return Json{{"rsp", "picture"}, {"value", "nak"}, {"reason", "cannot write there"}};
  });
  // The program's width and height are dropped: only the tag and the ack reach the caller.
  EXPECT_EQ(harness.picture("/tmp/w.png").to_json(), Json({{"rsp", "picture"}, {"value", "ack"}}));
  EXPECT_EQ(harness.picture("/root/x.png").to_json(),
            Json({{"rsp", "picture"}, {"value", "nak"}, {"reason", "cannot write there"}}));
  EXPECT_EQ(harness.picture("").reason, "picture path is empty");
  // The last command the fake received is still the one for /root/x.png, so the empty path was
  // refused without sending anything.
  EXPECT_EQ(fake.commands().back(), Json({{"cmd", "picture"}, {"path", "/root/x.png"}}));
}

}  // namespace
}  // namespace gantrel
