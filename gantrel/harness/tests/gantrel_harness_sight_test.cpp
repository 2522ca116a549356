// The harness acts on what a person can see: fresh reports after actions, waits until a
// widget is shown and enabled, reasons that name the path, look-up by a name alone, and the
// helpers a test writer expects (dialog queue, dialog pause, picture size, shutdown).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "canned_report.h"
#include "harness_fixture.h"

namespace gantrel {
namespace {

using namespace std::chrono_literals;
using testing::FakeProgram;

// The unnamed step fits three children of the root: the menu bar, the first frame and the second
// frame. Only the second frame leads to "target".
const NamePath target = {"root", "<unknown>", "target"};

class SightTest : public testing::HarnessFixture {
 protected:
  // Serves `report_of(n)` as the n-th screen report (from 0) and acks everything else.
  void serve(std::function<Json(int n)> report_of) {
    // `screens` counts the reports handed out and is not reset here, so a second `serve` in the
    // same test goes on counting from where the first stopped.
    fake.set_handler([this, report_of](const Json& cmd) -> std::optional<Json> {
      if (cmd["cmd"] == "get_screen") return report_of(screens++);
      return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
    });
  }
  // The names of the driving commands.
  std::vector<std::string> driving() const {
    std::vector<std::string> out;
    for (const Json& cmd : driving_commands()) out.push_back(cmd["cmd"]);
    return out;
  }
};

// The canned report with the frame that holds "target" hidden (not mapped, as a screen that
// is not shown), or with "target" disabled.
Json hidden_screen() {
  // Only the frame's rectangle is emptied. "target" keeps its own, so the fault has to be found by
  // looking at the ancestor.
  Json report = testing::canned_report();
  report["children"][3]["coordinates"] = testing::coords(0, 0, 0, 0);
  return report;
}
Json target_state(const char* state) {
  Json report = testing::canned_report();
  report["children"][3]["children"][0]["state"] = state;
  return report;
}

// A widget that stays hidden is retried until the action time-out, then refused with the reason
// and the time waited.
TEST_F(SightTest, AClickOnAWidgetOfAHiddenScreenFailsNamingWhyAfterWaiting) {
  serve([](int) { return hidden_screen(); });
  connect();
  // Long enough for several looks at the screen, short enough for a test.
  harness.set_action_timeout(300ms);
  ASSERT_TRUE(harness.get_screen().ok());
  const auto start = std::chrono::steady_clock::now();
  AckNak result = harness.click_left(target);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(result.to_json(),
            Json({{"rsp", "click_left"},
                  {"value", "nak"},
                  {"reason",
                   "root/<unknown>/target lies outside root/<unknown>, which is not mapped "
                   "(waited 300 ms)"}}));
  // The explicit `get_screen` above accounts for one report, so more than two means that the click
  // itself fetched at least two.
  EXPECT_GT(screens, 2) << "the harness looked again while it waited";
  const std::vector<std::string> sent = driving();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "click_left"), 0) << "nothing was clicked";
}

// An action must judge the screen as it is now, not the report kept from before the menu click.
TEST_F(SightTest, AByPathClickRightAfterAMenuChangedTheScreenSucceeds) {
  // Before the menu entry runs, "target" is on a screen that is not shown.
  std::atomic<bool> menu_ran{false};
  // The reports change at the moment the menu command arrives, as if the entry had opened the
  // screen that holds "target".
  fake.set_handler([&](const Json& cmd) -> std::optional<Json> {
    if (cmd["cmd"] == "menu_click") menu_ran = true;
    if (cmd["cmd"] == "get_screen") return menu_ran ? testing::canned_report() : hidden_screen();
    return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
  });
  connect();
  harness.set_action_timeout(0ms);  // no waiting: the fresh report alone must do it
  // Puts the hidden screen into the content. Without this the click would have no outdated report
  // to be misled by.
  ASSERT_TRUE(harness.get_screen().ok());
  ASSERT_FALSE(harness.menu_click({"File", "New"}).failed());
  // The menu click marks the kept report as stale, which is why the click below fetches another.
  EXPECT_TRUE(harness.content_is_stale());
  EXPECT_EQ(harness.click_left(target).to_json(), Json({{"rsp", "click_left"}, {"value", "ack"}}));
  // No "see" appears between the two: the fresh report already had the widget in view.
  EXPECT_EQ(driving(), (std::vector<std::string>{"menu_click", "click_left"}));
}

// Reports 0 and 1 are hidden, 2 and 3 show the widget disabled, and from 4 on it can be used. Both
// obstacles have to be waited out in one call.
TEST_F(SightTest, WaitsUntilTheWidgetIsShownAndEnabledThenActs) {
  serve([](int n) {
    return n < 2 ? hidden_screen() : n < 4 ? target_state("disabled") : target_state("normal");
  });
  connect();
  EXPECT_EQ(harness.action_timeout(), 5000ms);  // the default
  // No report was fetched before; the click gets its own.
  EXPECT_EQ(harness.click_left(target).to_json(), Json({{"rsp", "click_left"}, {"value", "ack"}}));
  // The fifth report is the first that allows the click, so fewer would mean it acted too early.
  EXPECT_GE(screens, 5);

  // With no time to wait, the first look decides and the reason carries no "(waited ...)" part.
  harness.set_action_timeout(0ms);
  serve([](int) { return target_state("disabled"); });
  EXPECT_EQ(harness.set_text(target, "x").reason, "root/<unknown>/target is disabled");
}

// The screen is 150 pixels high. The centre of "target" lies at y = 210, inside its frame but
// below the screen, while "name" has its centre at (15, 80) and can still be clicked.
TEST_F(SightTest, AWidgetOffTheScreenIsNotActedOn) {
  fake.set_handler([](const Json& cmd) -> std::optional<Json> {
    if (cmd["cmd"] == "get_screen") return testing::canned_report();
    if (cmd["cmd"] == "screen_size")
      return Json{{"rsp", "screen_size"}, {"value", "ack"}, {"width", 800}, {"height", 150}};
    return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
  });
  connect();
  harness.set_action_timeout(0ms);
  EXPECT_EQ(harness.click_left(target).reason,
            "root/<unknown>/target lies outside the screen (800x150)");
  EXPECT_FALSE(harness.click_left({"root", "main", "name"}).failed());
}

// Three depths of failure: below a matched node that has children, at the first name of the path,
// and below a node without children. When nothing matched, the reason has no "under" part.
TEST_F(SightTest, NotFoundNamesTheDeepestMatchAndTheNamesThere) {
  serve([](int) { return testing::canned_report(); });
  connect();
  harness.set_action_timeout(0ms);
  EXPECT_EQ(harness.click_left({"root", "main", "progress"}).reason,
            "search path is not found: progress not found under root/main; names there: "
            "curr_file, name");
  EXPECT_EQ(harness.click_left({"top", "main"}).reason,
            "search path is not found: top not found; names there: root");
  EXPECT_EQ(harness.click_left({"root", "main", "name", "deeper"}).reason,
            "search path is not found: deeper not found under root/main/name; nothing there");
}

// Both widgets named "target" sit in unnamed frames, so their paths read the same. The look-up
// must still call the name ambiguous instead of taking the first.
TEST_F(SightTest, PathOfFindsAWidgetByItsNameAlone) {
  Json report = testing::canned_report();
  report["children"][2]["children"][0]["name"] = "target";  // a second "target"
  fake.set_handler([&](const Json& cmd) -> std::optional<Json> {
    if (cmd["cmd"] == "get_screen") return report;
    return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
  });
  connect();
  PathLookup name = harness.path_of("name");
  ASSERT_TRUE(name) << name.failure.to_json().dump();
  EXPECT_EQ(*name.path, (NamePath{"root", "main", "name"}));
  // The second argument limits the search to the nodes below that path.
  EXPECT_EQ(*harness.path_of("curr_file", {"root", "main"}).path,
            (NamePath{"root", "main", "curr_file"}));
  // The look-ups run while this array is being filled, top to bottom; the loop below only compares
  // what they returned.
  struct Case {
    PathLookup lookup;
    const char* reason;
  } cases[] = {
      {harness.path_of("target"),
       "target is ambiguous; it names root/<unknown>/target, root/<unknown>/target"},
      // Not waiting for a name to appear (0 ms): the failure comes at once.
      {harness.path_of("nope", {}, 0ms), "no widget named nope"},
      {harness.path_of("name", {"root", "<unknown>"}, 0ms),
       "no widget named name under root/<unknown>"},
      {harness.path_of("<unknown>"), "a name is needed, not \"<unknown>\""},
      {harness.path_of("x", {"root", "gone"}, 0ms),
       "search path is not found: gone not found under root; names there: <unknown>, main"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.lookup);
    // The tag is "path_of" even where the reason comes from the search for the `under` path.
    EXPECT_EQ(c.lookup.failure.to_json(),
              Json({{"rsp", "path_of"}, {"value", "nak"}, {"reason", c.reason}}));
  }
}

// Each helper turns its arguments into one command and picks the useful members out of the answer.
// The handler below stands for the program's side of that exchange.
TEST_F(SightTest, HelpersQueueDialogsSetThePauseAndReturnThePictureSize) {
  fake.set_handler([](const Json& cmd) -> std::optional<Json> {
    if (cmd["cmd"] == "dlgbox_queue_get")
      return Json{{"rsp", "dlgbox_queue_get"},
                  {"events", {{{"dlgbox_type", "askyesno"}, {"dlgbox_btn", "no"}}}},
                  {"value", "ack"}};
    if (cmd["cmd"] == "picture")
      return Json{{"rsp", "picture"},
                  {"value", "ack"},
                  {"path", cmd["path"]},
                  {"width", 950},
                  {"height", 775}};
    // The range is judged by the program here, not by the harness: -1 is sent and comes back
    // refused.
    if (cmd["cmd"] == "dlgbox_pause" && cmd["seconds"] < 0)
      return Json{{"rsp", "dlgbox_pause"}, {"value", "nak"}, {"reason", "seconds out of range"}};
    return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
  });
  connect();
  // The second argument becomes the "clear" member of the command, as `sent[0]` shows below.
  EXPECT_FALSE(harness.queue_dialog("no", true).failed());
  EXPECT_FALSE(harness.set_dialog_pause(0).failed());
  // The program answers as "dlgbox_pause"; the caller sees the name of the method it called.
  EXPECT_EQ(
      harness.set_dialog_pause(-1).to_json(),
      Json({{"rsp", "set_dialog_pause"}, {"value", "nak"}, {"reason", "seconds out of range"}}));
  NodeResult taken = harness.dialogs_taken();
  ASSERT_TRUE(taken.ok());
  // The node is the answer's "events" array alone, without the members around it.
  EXPECT_EQ(taken.node(), Json::parse(R"([{"dlgbox_type": "askyesno", "dlgbox_btn": "no"}])"));
  PictureResult picture = harness.picture("w.png");
  EXPECT_FALSE(picture.failed());
  EXPECT_EQ(picture.width, 950);
  EXPECT_EQ(picture.height, 775);
  const std::vector<Json> sent = fake.commands();
  // Stops the test before the indexing below could read past the end.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], Json::parse(R"({"cmd": "dlgbox_queue_add", "clear": true,
                                     "event": {"dlgbox_btn": "no"}})"));
  EXPECT_EQ(sent[1], Json::parse(R"({"cmd": "dlgbox_pause", "seconds": 0})"));

  harness.shutdown();
  EXPECT_FALSE(harness.is_connected());
  // The serving thread notes the farewell on its own time, so the test looks up to 100 times, 10
  // ms apart, about one second in all.
  for (int i = 0; i < 100 && fake.goodbye().empty(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(fake.goodbye(), "shutdown");
}

}  // namespace
}  // namespace gantrel
