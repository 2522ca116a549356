// The harness against a fake program: a line server of the test's own that answers
// canned screen reports and acks, and records every command line it receives.
#include "gantrel/harness/gantrel_harness.h"

#include <gtest/gtest.h>

#include <chrono>

#include "canned_report.h"
#include "harness_fixture.h"

namespace gantrel {
namespace {

using testing::FakeProgram;

// The plain "ack" also goes out for "see" and "screen_size", without the members "shown", "width"
// or "height". The harness has to cope with such bare answers.
std::optional<Json> canned_answers(const Json& cmd) {
  if (cmd["cmd"] == "get_screen") return testing::canned_report();
  return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
}

class HarnessTest : public testing::HarnessFixture {
 protected:
  // Tests that need other answers replace this handler later; `set_handler` may be called at any
  // time, also while connected.
  void SetUp() override {
    fake.set_handler(canned_answers);
    HarnessFixture::SetUp();
    // Checked once; the tests of waiting set their own time-out.
    harness.set_action_timeout(std::chrono::milliseconds(0));
  }

  // A failed ASSERT leaves only this helper, not the test that called it.
  void connect_and_fetch() {
    connect();
    ASSERT_TRUE(harness.get_screen().ok());
  }

  // The command lines received after the first get_screen.
  std::vector<Json> commands_after_screen() const {
    // Drops just the leading fetch. A later "get_screen" stays in the list, so tests can count on
    // seeing refetches.
    std::vector<Json> all = fake.commands();
    if (!all.empty() && all.front()["cmd"] == "get_screen") all.erase(all.begin());
    return all;
  }
};

// Without a connection, look-ups fail on the missing content, while a click tries to fetch a
// report first and fails on that. The reasons differ accordingly, and nothing reaches the program.
TEST_F(HarnessTest, BeforeTheFirstGetScreenNothingIsFoundAndNothingSent) {
  EXPECT_FALSE(harness.exists({"root"}));
  EXPECT_FALSE(harness.content().has_value());
  EXPECT_EQ(harness.search({"root"}).failure().to_json(),
            Json({{"rsp", "search"}, {"value", "nak"}, {"reason", "content is None"}}));
  EXPECT_EQ(harness.menu_item({"File", "Save"}).failure().reason, "content is None");
  EXPECT_FALSE(harness.menu_report().has_value());
  EXPECT_TRUE(log.has_line("menu_report: content is empty"));
  EXPECT_EQ(harness.menu_click({"File", "Save As..."}).reason,
            "menu path is not found: no screen report has been fetched yet");
  AckNak click = harness.click_left({"root", "main"});
  EXPECT_EQ(click.to_json(), Json({{"rsp", "click_left"},
                                   {"value", "nak"},
                                   {"reason", "no screen report could be fetched"}}));
  EXPECT_TRUE(fake.lines().empty());
}

// The report's root node becomes the single element of the content array, which is why paths begin
// with "root".
TEST_F(HarnessTest, ConnectsOnceAndKeepsTheReportAsContent) {
  connect_and_fetch();
  EXPECT_EQ(GantrelHarness::version(), "1.3.1");
  ASSERT_TRUE(harness.content().has_value());
  ASSERT_EQ(harness.content()->size(), 1u);
  EXPECT_EQ((*harness.content())[0]["name"], "root");
  // Seven paths lie under File and one under Other. The entry inside the Recent submenu and the
  // disabled command "Recent..." each count, the cascade itself does not.
  EXPECT_EQ(harness.menu_paths().size(), 8u);

  // False means that no new connection was tried, not that the harness is disconnected.
  EXPECT_FALSE(harness.connect());
  EXPECT_TRUE(log.has_line("connect(): already connected, ignoring"));
  EXPECT_EQ(fake.connections(), 1);
  EXPECT_TRUE(log.has_line("client      : started"));
  // The logged line has a space after each colon and comma, as the sent lines have; `dump()`
  // without arguments would give none.
  EXPECT_TRUE(log.has_line("client      : tx: {\"cmd\": \"get_screen\"}"));
}

// Paths are matched from the root down, so "main" alone finds nothing although such a widget
// exists. `search` gives only the short reason; the longer one that lists names belongs to the
// actions.
TEST_F(HarnessTest, SearchFindsNodesAndSaysWhyNot) {
  connect_and_fetch();
  NodeResult root = harness.search({"root"});
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root.node()["class"], "Tk");
  // The menu bar and the first unnamed frame match the second step but hold no "target". The
  // search has to back out of them to reach the button "Go".
  EXPECT_EQ(harness.search({"root", "<unknown>", "target"}).node()["value"], "Go");
  EXPECT_EQ(harness.search({"main"}).failure().to_json(),
            Json({{"rsp", "search"}, {"value", "nak"}, {"reason", "search path is not found"}}));
  EXPECT_EQ(harness.search({}).failure().reason, "search path is empty");
  EXPECT_TRUE(harness.exists({"root", "main", "curr_file"}));
  EXPECT_FALSE(harness.exists({"main"}));
  EXPECT_FALSE(harness.exists({}));
}

// Labels lead to an entry, and the entry's hash goes out with the click. Paths that cannot be
// clicked are refused from the kept report alone.
TEST_F(HarnessTest, MenuEntriesAreFoundAndClickedByTheirLabels) {
  connect_and_fetch();
  NodeResult item = harness.menu_item({"File", "Save As..."});
  ASSERT_TRUE(item.ok());
  // The entry comes back as it stands in the report, with its index 5 and hash 7.
  EXPECT_EQ(item.node(), testing::entry(5, "command", "Save As...", "normal", 7));

  AckNak clicked = harness.menu_click({"File", "Save As..."});
  EXPECT_EQ(clicked.to_json(), Json({{"rsp", "menu_click"}, {"value", "ack"}}));
  // One line for the fetch and one for the click, which leaves the click at index 1.
  ASSERT_EQ(fake.lines().size(), 2u);
  // Compares the raw text, so a change in member order or spacing fails here even if the JSON
  // means the same.
  EXPECT_EQ(fake.lines()[1],
            R"({"cmd": "menu_click", "menu_path": ["File", "Save As..."], "wgt_hash": 7})");

  EXPECT_EQ(harness.menu_click({}).reason, "menu path is empty");
  EXPECT_EQ(harness.menu_item({"Edit", "Undo"}).failure().to_json(),
            Json({{"rsp", "menu_item"}, {"value", "nak"}, {"reason", "menu path is not found"}}));
  // Neither the empty path nor the unknown one added a line.
  EXPECT_EQ(fake.lines().size(), 2u);
  // Menu errors name the entries at the level where the path fails.
  EXPECT_EQ(harness.menu_click({"File"}).reason,
            "menu path is not found: File opens a menu; entries in it: New, Recent..., Open..., "
            "Save, Save As..., Exit");
  // Labels must match in full: "Sav" does not stand for "Save". The label "Recent..." is listed
  // once although two entries bear it.
  EXPECT_EQ(harness.menu_click({"File", "Sav"}).reason,
            "menu path is not found: no entry \"Sav\" in File; entries there: New, Recent..., "
            "Open..., Save, Save As..., Exit");
  EXPECT_EQ(
      harness.menu_click({"Edit", "Undo"}).reason,
      "menu path is not found: no entry \"Edit\" in the menu bar; entries there: File, Other");
  // The state comes from the kept report, so a disabled entry is refused without asking the
  // program.
  EXPECT_EQ(harness.menu_click({"File", "Save"}).reason, "menu entry File/Save is disabled");
  EXPECT_EQ(driving_commands().size(), 1u);  // only the first click reached the program

  std::optional<std::vector<NamePath>> report = harness.menu_report();
  ASSERT_TRUE(report.has_value());
  // Paths come in menu order, File before Other.
  EXPECT_EQ(report->front(), (NamePath{"File", "New"}));
  EXPECT_EQ(report->back(), (NamePath{"Other", "Criteria..."}));
}

// Each row calls one operation with an argument it must refuse and names the tag and reason
// expected. The tag is that of the method called, also where several methods send the same
// command.
TEST_F(HarnessTest, RefusedArgumentsSendNothing) {
  connect_and_fetch();
  // Has no "coordinates", so there is no centre to aim at.
  const Json unplaced = {{"class", "Button"}, {"name", "x"}};
  // The calls run while the array is filled, from top to bottom, so the commands recorded further
  // down follow the order of the rows. Among the list box rows, a bare 0 is refused as empty; to
  // pick option 0 a caller passes an array, as the test of accepted operations does.
  struct Case {
    AckNak result;
    const char* rsp;
    const char* reason;
  } cases[] = {
      {harness.click_left_at(15.5, 3), "click_left_at", "click x-coordinate is not an integer"},
      {harness.click_left_at(15, "3"), "click_left_at", "click y-coordinate is not an integer"},
      {harness.click_left({}), "click_left", "click path is empty"},
      {harness.click_left({"root", "nope"}), "click_left",
       "search path is not found: nope not found under root; names there: <unknown>, main"},
      {harness.click_left_on(Json()), "click_left_on", "click item is None"},
      {harness.click_left_on(unplaced), "click_left_on", "click item missing coordinates values"},
      {harness.set_text_at(1, 2, std::nullopt), "set_text_at", "set text msg is None"},
      {harness.set_text_at(1, 2.5, "a"), "set_text_at", "set text y-coordinate is not an integer"},
      {harness.set_text({}, "a"), "set_text", "set text path is empty"},
      {harness.lbox_select_at(1, 2, 0), "lbox_select_at", "lbox select opt_ids is empty"},
      {harness.lbox_select_at(1, 2, Json()), "lbox_select_at", "lbox select opt_ids is None"},
      {harness.lbox_select_at(1, 2, Json::array()), "lbox_select_at",
       "lbox select opt_ids is empty"},
      {harness.lbox_select_on(unplaced, 1), "lbox_select_on",
       "lbox select item missing coordinates values"},
      {harness.combobox_set_at(1, 2, ""), "combobox_set_at", "combobox set opt_id is empty"},
      {harness.combobox_set_at(1, 2, std::nullopt), "combobox_set_at",
       "combobox set opt_id is None"},
      {harness.combobox_set({"root", "x"}, "a"), "combobox_set",
       "search path is not found: x not found under root; names there: <unknown>, main"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result.rsp, c.rsp) << c.reason;
    EXPECT_EQ(c.result.value, "nak") << c.reason;
    EXPECT_EQ(c.result.reason, c.reason);
  }
  // A name path that is not in the report first asks the program to bring it into view;
  // nothing else drives the program.
  std::vector<Json> sent = driving_commands();
  // Only the two rows with a well-formed but unknown path reach the program, "nope" first and then
  // "x".
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Json({{"cmd", "see"}, {"path", {"root", "nope"}}}));
  EXPECT_EQ(sent[1], Json({{"cmd", "see"}, {"path", {"root", "x"}}}));
}

// A report in which "target" sits below the visible part of its frame, and one in which the
// program has scrolled it into view.
Json report_with_target_at(int y) {
  // The frame spans y from 200 to 250. With y = 400 the centre of "target" is at 410, outside it;
  // with y = 210 it is at 220, inside.
  Json report = testing::canned_report();
  Json& second = report["children"][3];
  second["children"][0]["coordinates"] = testing::coords(10, y, 30, y + 20);
  return report;
}

// Follows one click through its whole exchange: ask the program to show the widget, fetch the
// screen again, check the screen's size, then click where the widget is now.
TEST_F(HarnessTest, FindAsksTheProgramToShowAWidgetOutOfViewAndFetchesTheScreenAgain) {
  int screens = 0;
  fake.set_handler([&](const Json& cmd) -> std::optional<Json> {
    // The first report has the widget at 400, each later one at 210, as if it had been scrolled.
    if (cmd["cmd"] == "get_screen") return report_with_target_at(screens++ == 0 ? 400 : 210);
    if (cmd["cmd"] == "see") return Json{{"rsp", "see"}, {"value", "ack"}, {"shown", true}};
    return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
  });
  connect_and_fetch();
  EXPECT_EQ(harness.click_left({"root", "<unknown>", "target"}).to_json(),
            Json({{"rsp", "click_left"}, {"value", "ack"}}));
  std::vector<Json> sent = commands_after_screen();
  // The answer "shown": true is what makes the harness fetch again; the test below has the same
  // start with false and sees no refetch.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], Json({{"cmd", "see"}, {"path", {"root", "<unknown>", "target"}}}));
  EXPECT_EQ(sent[1]["cmd"], "get_screen");
  // The program's answer holds no width or height, so the size stays unknown and does not stop the
  // click.
  EXPECT_EQ(sent[2]["cmd"], "screen_size");
  // The point comes from the second report: (10 + 30) / 2 = 20 and (210 + 230) / 2 = 220. Taken
  // from the first, y would be 410. "aim" carries the path the caller gave.
  EXPECT_EQ(sent[3], Json({{"cmd", "click_left"},
                           {"x", 20},
                           {"y", 220},
                           {"aim", Json::array({"root", "<unknown>", "target"})}}));
}

// `find` still returns a widget that cannot be brought into view; being out of view makes an
// action fail, not the look-up.
TEST_F(HarnessTest, FindLeavesTheContentAloneWhenTheProgramShowsNothing) {
  fake.set_handler([](const Json& cmd) -> std::optional<Json> {
    if (cmd["cmd"] == "get_screen") return report_with_target_at(400);
    if (cmd["cmd"] == "see") return Json{{"rsp", "see"}, {"value", "ack"}, {"shown", false}};
    return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
  });
  connect_and_fetch();
  NodeResult found = harness.find({"root", "<unknown>", "target"});
  ASSERT_TRUE(found.ok());
  // The old position shows that the node comes from the report already held.
  EXPECT_EQ(found.node()["coordinates"]["y1"], 400);
  EXPECT_EQ(commands_after_screen().size(), 1u);             // the "see" only
  EXPECT_TRUE(harness.find({"root", "main", "name"}).ok());  // in view: nothing sent
  EXPECT_EQ(commands_after_screen().size(), 1u);
}

// The methods ending in "_at" take a point, those ending in "_on" a node, and the rest a path. The
// three kinds end in the same commands, but only a path adds "aim".
TEST_F(HarnessTest, WidgetOperationsAimAtTheCentreAndSendTheirCommand) {
  connect_and_fetch();
  // Odd sums on purpose: (10 + 21) / 2 = 15.5 and (0 + 5) / 2 = 2.5 must become 15 and 2, rounded
  // down.
  const Json item = {{"class", "Listbox"}, {"coordinates", testing::coords(10, 0, 21, 5)}};
  // Some rows mark limits: an empty text is allowed for `set_text_at`, a negative x is passed on,
  // and a single option number is wrapped in an array, 2 becoming [2], while an array goes out as
  // given.
  struct Case {
    AckNak result;
    const char* rsp;
    Json command;
  } cases[] = {
      {harness.click_left_on(item), "click_left_on", {{"cmd", "click_left"}, {"x", 15}, {"y", 2}}},
      {harness.click_left({"root", "<unknown>", "target"}),
       "click_left",
       {{"cmd", "click_left"},
        {"x", 20},
        {"y", 210},
        {"aim", Json::array({"root", "<unknown>", "target"})}}},
      {harness.set_text_at(5, 6, ""),
       "set_text_at",
       {{"cmd", "set_text"}, {"x", 5}, {"y", 6}, {"msg", ""}}},
      {harness.set_text({"root", "main", "name"}, "a<b c"),
       "set_text",
       {{"cmd", "set_text"},
        {"x", 15},
        {"y", 80},
        {"msg", "a<b c"},
        {"aim", Json::array({"root", "main", "name"})}}},
      {harness.lbox_select_at(1, 2, 2),
       "lbox_select_at",
       {{"cmd", "lbox_select"}, {"x", 1}, {"y", 2}, {"opt_id", {2}}}},
      {harness.lbox_select_at(1, 2, Json::array({0})),
       "lbox_select_at",
       {{"cmd", "lbox_select"}, {"x", 1}, {"y", 2}, {"opt_id", {0}}}},
      {harness.lbox_select_on(item, Json::array({1, 3})),
       "lbox_select_on",
       {{"cmd", "lbox_select"}, {"x", 15}, {"y", 2}, {"opt_id", {1, 3}}}},
      {harness.combobox_set_at(-7, 2, "b"),
       "combobox_set_at",
       {{"cmd", "combobox_set"}, {"x", -7}, {"y", 2}, {"opt_id", "b"}}},
      {harness.combobox_set_on(item, "c"),
       "combobox_set_on",
       {{"cmd", "combobox_set"}, {"x", 15}, {"y", 2}, {"opt_id", "c"}}},
  };
  std::vector<Json> sent = driving_commands();
  // Must match before the loop, which pairs commands and rows by index. An extra "see" would show
  // up here; none is needed, as both named widgets are in view.
  ASSERT_EQ(sent.size(), std::size(cases));
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(cases[i].result.to_json(), Json({{"rsp", cases[i].rsp}, {"value", "ack"}}));
    EXPECT_EQ(sent[i], cases[i].command) << cases[i].rsp;
  }
  EXPECT_EQ(fake.lines()[1], R"({"cmd": "click_left", "x": 15, "y": 2})");
}

// An operation replaces the answer's `rsp` with its own tag, "click_left_at" for the command
// "click_left". `send_recv` is the plain channel and returns the answer as the program tagged it.
TEST_F(HarnessTest, TheProgramsRefusalIsPassedOnUnderTheOperationsTag) {
  fake.set_handler([](const Json& cmd) -> std::optional<Json> {
    if (cmd["cmd"] == "get_screen") return testing::canned_report();
    return Json{{"rsp", cmd["cmd"]}, {"value", "nak"}, {"reason", "cb: unknown command"}};
  });
  connect_and_fetch();
  EXPECT_EQ(harness.click_left_at(1, 2).to_json(),
            Json({{"rsp", "click_left_at"}, {"value", "nak"}, {"reason", "cb: unknown command"}}));
  Json answer = harness.send_recv({{"cmd", "frobnicate"}});
  EXPECT_EQ(answer,
            Json({{"rsp", "frobnicate"}, {"value", "nak"}, {"reason", "cb: unknown command"}}));
}

// Works on a bare connection, without a screen report. Members beyond "rsp" and "value" must
// survive, since callers read their results from them.
TEST_F(HarnessTest, SendRecvReturnsTheAnswerObjectWithItsMembers) {
  fake.set_handler([](const Json& cmd) -> std::optional<Json> {
    return Json{{"rsp", cmd["cmd"]}, {"dlgbox_queue_add", 2}, {"value", "ack"}};
  });
  ASSERT_TRUE(harness.connect());
  Json cmd = {{"cmd", "dlgbox_queue_add"}, {"clear", false}, {"event", {{"dlgbox_btn", "ok"}}}};
  EXPECT_EQ(harness.send_recv(cmd)["dlgbox_queue_add"], 2);
  EXPECT_EQ(fake.commands().back(), cmd);
  harness.send({{"cmd", "save_data"}, {"path", "x.json"}});
  // Checked in the log and not in `fake.lines()`, which the serving thread fills in its own time.
  EXPECT_TRUE(log.has_line("client      : tx: {\"cmd\": \"save_data\", \"path\": \"x.json\"}"));
}

// A failed fetch does not leave the previous report in place, because look-ups would then describe
// a screen that may be gone.
TEST_F(HarnessTest, AnAnswerThatIsNotAScreenReportDropsTheContent) {
  connect_and_fetch();
  fake.set_handler([](const Json& cmd) -> std::optional<Json> {
    return Json{{"rsp", cmd["cmd"]}, {"value", "nak"}, {"reason", "unknown command"}};
  });
  NodeResult refused = harness.get_screen();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.failure().to_json(),
            Json({{"rsp", "get_screen"}, {"value", "nak"}, {"reason", "unknown command"}}));
  EXPECT_FALSE(harness.content().has_value());
  // The menu paths go together with the content, so a menu click is refused as if nothing had been
  // fetched yet.
  EXPECT_TRUE(harness.menu_paths().empty());
  EXPECT_EQ(harness.menu_click({"File", "Save As..."}).reason,
            "menu path is not found: no screen report has been fetched yet");

  // A JSON string is sent by the fake program as a raw line, so the harness receives text that
  // does not parse.
  fake.set_handler([](const Json&) -> std::optional<Json> { return Json("not json {"); });
  EXPECT_EQ(harness.get_screen().failure().reason, "response is not a JSON object");
  // Valid JSON with the right "rsp" is not enough: the object lacks the members of a report node.
  fake.set_handler([](const Json&) -> std::optional<Json> { return Json{{"rsp", "get_screen"}}; });
  EXPECT_EQ(harness.get_screen().failure().reason, "response is not a screen report");
}

TEST_F(HarnessTest, LongAnswersAreLoggedShortened) {
  connect_and_fetch();
  std::string report_line = testing::canned_report().dump();
  // Makes sure that the report is long enough to be cut; otherwise the check below would prove
  // nothing.
  ASSERT_GT(report_line.size(), 120u);
  // The first 120 characters are kept and "..." is added. `dump()` gives the very text the fake
  // program sent, so the prefix can be compared.
  EXPECT_TRUE(log.has_line("client      : rx: " + report_line.substr(0, 120) + "..."));
}

// The wait is the settings' answer time-out, 10 s unless changed; shortened here so that the
// test waits for the time-out it sets, not for ten seconds.
TEST_F(HarnessTest, AMissingAnswerComesBackAfterTheAnswerTimeOutAsResponseIsEmpty) {
  EXPECT_EQ(harness.cfg->answer_timeout, std::chrono::seconds(10));
  connect_and_fetch();
  // Changed after connecting, so this also shows that the setting is read again for later
  // commands.
  harness.cfg->answer_timeout = std::chrono::milliseconds(400);
  // The command is received and recorded but gets no answer.
  fake.set_handler([](const Json&) -> std::optional<Json> { return std::nullopt; });
  auto start = std::chrono::steady_clock::now();
  AckNak result = harness.click_left_at(1, 2);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.to_json(),
            Json({{"rsp", "click_left_at"}, {"value", "nak"}, {"reason", "response is empty"}}));
  EXPECT_TRUE(result.failed());
  // The lower bound leaves 10 ms of tolerance below the 400 ms set. The upper one lies well under
  // the default of ten seconds, so falling back to that would be noticed.
  EXPECT_GE(waited, std::chrono::milliseconds(390));
  EXPECT_LT(waited, std::chrono::seconds(5)) << "the shortened time-out was not used";
}

// Leaving must free the program for another driver, as it serves one client at a time. The old
// harness stays usable as an object, but its operations fail.
TEST_F(HarnessTest, TermDisconnectsAndTheProgramServesTheNextDriver) {
  connect_and_fetch();
  harness.term();
  EXPECT_FALSE(harness.is_connected());
  EXPECT_EQ(harness.click_left_at(1, 2).reason, "client is None");

  // A second harness with its own settings, which therefore needs the port of the fake program set
  // before it connects.
  GantrelHarness next;
  next.init(log.logger());
  next.cfg->ip_port = fake.port();
  ASSERT_TRUE(next.connect());
  EXPECT_TRUE(next.is_connected());
  // Two accepted connections show that the second harness was really served and not just left in
  // the listen queue.
  EXPECT_EQ(fake.connections(), 2);
  next.term();
}

// `connect` returns whether a connection was tried, and `is_connected` whether it stands. The two
// cases here separate them.
TEST(HarnessLifecycle, ConnectBeforeInitOrWithoutAProgram) {
  GantrelHarness harness;
  // Before `init` nothing is tried, so the result is false.
  EXPECT_FALSE(harness.connect());
  EXPECT_FALSE(harness.is_connected());

  int port;
  {
    // Leaving the block runs the destructor, which closes the listening socket; only the port
    // number is kept.
    FakeProgram gone;  // a port that was free a moment ago and now has no listener
    port = gone.port();
  }
  testing::LogCapture log;
  harness.init(log.logger());
  harness.cfg->ip_port = port;
  EXPECT_TRUE(harness.connect());  // a connection was tried
  EXPECT_FALSE(harness.is_connected());
  // Here a client exists but has no connection, so the reason is the one for a missing answer, not
  // the "client is None" given after `term`.
  EXPECT_EQ(harness.get_screen().failure().reason, "response is empty");
}

}  // namespace
}  // namespace gantrel
