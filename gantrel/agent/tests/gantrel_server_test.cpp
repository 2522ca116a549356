// The command server end to end: a raw TCP client sends lines to an agent started on a
// free port, and the Tk event loop of the test's thread carries the commands out.
#include "gantrel_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gantrel/common/svc.h"
#include "gantrel_tk.h"
#include "line_client.h"
#include "tk_gui_test.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace {

using gantrel::GantrelTk;
using gantrel::testing::LineClient;
using Json = GantrelTk::Json;
using tk::Widget;

class ServerTest : public tk::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");  // loggers are never deleted
  }

  // Starts the agent on a free port (with the given application callback) and connects.
  void start(gantrel::AppCallback callback = nullptr, bool with_window = true) {
    int port = gantrel::testing::free_port();
    agent.init(std::nullopt, port, log, std::nullopt, std::move(callback));
    if (with_window) {
      agent.set_window(Widget::root());
      agent.set_name(Widget::root(), "root");
    }
    ASSERT_TRUE(client.connect(port));
  }

  // The next answer line, running the event loop while waiting (about two seconds).
  std::optional<std::string> answer() {
    std::optional<std::string> line;
    wait_for([&] {
      if (!line) line = client.take();
      return line.has_value();
    });
    return line;
  }

  Json answer_json() {
    auto line = answer();
    return line ? Json::parse(*line) : Json();
  }

  // Log lines that hold text.
  std::vector<std::string> logged(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& line : log->ut_lines())
      if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
  }

  static std::vector<std::string> keys(const Json& node) {
    std::vector<std::string> out;
    for (auto& [key, value] : node.items()) out.push_back(key);
    return out;
  }

  vorlec::VorlecLogger* log = nullptr;
  GantrelTk agent;
  LineClient client;
};

TEST_F(ServerTest, GetScreenAnswerIsTheReportWithRspLast) {
  Widget label =
      Widget::create("label", Widget::root(), {"-text", "caf\xc3\xa9\nline \xf0\x9f\x98\x80"});
  label.pack();
  agent.set_name(label, "title");
  start();
  client.send_line(R"({"cmd": "get_screen"})");
  auto line = answer();
  ASSERT_TRUE(line);
  // One line of 7-bit ASCII: the label's line feed and non-ASCII characters are escaped.
  EXPECT_NE(line->find(R"("value": "caf\u00e9\nline \ud83d\ude00")"), std::string::npos) << *line;
  Json report = Json::parse(*line);
  EXPECT_EQ(keys(report), (std::vector<std::string>{"class", "name", "title", "geometry",
                                                    "coordinates", "children", "rsp"}));
  EXPECT_EQ(report["rsp"], "get_screen");
  EXPECT_EQ(report["name"], "root");
  EXPECT_EQ(report["children"][0]["name"], "title");
}

// An answer holding bytes that are not UTF-8 is still answered: the bad bytes are written as
// U+FFFD, as every JSON writer does, instead of leaving the driver waiting.
TEST_F(ServerTest, AnswerHoldingBytesThatAreNotUtf8IsWrittenWithReplacementCharacters) {
  start([](const Json&) -> std::optional<Json> {
    return Json{{"value", "ack"}, {"text", "bad \xff"}};
  });
  client.send_line(R"({"cmd": "broken"})");
  EXPECT_EQ(answer(), R"({"rsp": "broken", "value": "ack", "text": "bad \ufffd"})");
}

TEST_F(ServerTest, UnknownCommandWithoutCallbackIsRefused) {
  start();
  client.send_line(R"({"cmd": "foo", "x": 1})");
  EXPECT_EQ(answer(), R"({"rsp": "foo", "value": "nak", "reason": "unknown command"})");
}

TEST_F(ServerTest, ApplicationCallbackAnswersWithRspFirstAndNameReplaced) {
  std::vector<std::string> seen;
  start([&](const Json& cmd) -> std::optional<Json> {
    seen.push_back(cmd["cmd"]);
    if (cmd["cmd"] == "quiet") return std::nullopt;
    return Json{{"value", "ack"}, {"rsp", "wrong"}, {"n", 2}};
  });
  client.send_line(R"({"cmd": "quiet"})");
  client.send_line(R"({"cmd": "count", "extra": [1]})");
  // The quiet command sends nothing, so the first line is the answer to the second.
  EXPECT_EQ(answer(), R"({"rsp": "count", "value": "ack", "n": 2})");
  EXPECT_EQ(seen, (std::vector<std::string>{"quiet", "count"}));
  // get_screen and the actions never reach the callback.
  client.send_line(R"({"cmd": "get_screen"})");
  EXPECT_EQ(answer_json()["rsp"], "get_screen");
  EXPECT_EQ(seen.size(), 2u);
}

// Lines that are not a command are refused at once with a reason; the server goes on.
TEST_F(ServerTest, MalformedLinesAreRefusedWithAReason) {
  start();
  std::string deep = std::string(300, '[') + std::string(300, ']');
  struct Case {
    std::string line, rsp, reason_start;
  };
  for (const auto& c : std::vector<Case>{
           {"not json", "", "command is not valid JSON"},
           {"", "", "command is not valid JSON"},
           {R"({"cmd": "get_screen")", "", "command is not valid JSON"},
           {deep, "", "command is not valid JSON"},
           {"[1, 2]", "", "command is not a JSON object"},
           {R"({"x": 1})", "", "command has no member cmd"},
           {R"({"cmd": 5})", "", "member cmd is not a text"},
           // Read up to the NUL it would be a command; with the NUL it is not JSON.
           {std::string(R"({"cmd": "foo"})") + '\0' + " and more", "", "command is not valid JSON"},
           {std::string(R"({"cmd": "fo)") + '\0' + R"(o"})", "", "command is not valid JSON"},
       }) {
    client.send_line(c.line);
    Json nak = answer_json();
    EXPECT_EQ(keys(nak), (std::vector<std::string>{"rsp", "value", "reason"}))
        << c.line.substr(0, 30);
    EXPECT_EQ(nak["rsp"], c.rsp);
    EXPECT_EQ(nak["value"], "nak");
    EXPECT_EQ(nak["reason"].get<std::string>().rfind(c.reason_start, 0), 0u) << nak.dump();
  }
  client.send_line(R"({"cmd": "foo"})");
  EXPECT_EQ(answer_json()["reason"], "unknown command");
}

TEST_F(ServerTest, LineWithAHighByteIsDroppedAndTheNextIsServed) {
  start();
  client.send_line("{\"cmd\": \"fo\x80o\"}");
  client.send_line(R"({"cmd": "bar"})");
  EXPECT_EQ(answer(), R"({"rsp": "bar", "value": "nak", "reason": "unknown command"})");
  EXPECT_FALSE(client.take());
}

TEST_F(ServerTest, ClickRunsTheButtonsCommandThenAnswers) {
  int pressed = 0;
  Widget button =
      Widget::create("button", Widget::root(),
                     {"-text", "Go", "-command", interp->add_command([&] { pressed++; })});
  button.pack();
  start();
  interp->update();
  ASSERT_TRUE(wait_for([&] { return button.winfo("viewable") == "1"; }));
  int x = button.winfo_int("rootx") + button.winfo_int("width") / 2;
  int y = button.winfo_int("rooty") + button.winfo_int("height") / 2;
  client.send_line(vorlec::json_line(Json{{"cmd", "click_left"}, {"x", x}, {"y", y}}));
  EXPECT_EQ(answer(), R"({"rsp": "click_left", "value": "ack", "widget": ["root", "<unknown>"]})");
  EXPECT_EQ(pressed, 1);
}

// A failed action is logged once and answered "nak" with the same reason at once, so the
// next command's answer is its own.
TEST_F(ServerTest, FailedActionIsLoggedOnceAndAnsweredNak) {
  start();
  client.send_line(R"({"cmd": "menu_click", "menu_path": ["File"], "wgt_hash": 42})");
  EXPECT_EQ(answer(), R"({"rsp": "menu_click", "value": "nak", "reason": "unknown wgt_hash 42"})");
  client.send_line(R"({"cmd": "foo"})");
  EXPECT_EQ(answer_json()["rsp"], "foo");
  EXPECT_EQ(logged("menu_click failed").size(), 1u);
}

// The screen's size, for a driver that checks a widget lies on the screen.
TEST_F(ServerTest, ScreenSizeAnswersTheScreensWidthAndHeight) {
  start();
  client.send_line(R"({"cmd": "screen_size"})");
  Json size = answer_json();
  EXPECT_EQ(size["value"], "ack");
  EXPECT_EQ(size["width"], std::stoi(interp->call({"winfo", "screenwidth", "."})));
  EXPECT_EQ(size["height"], std::stoi(interp->call({"winfo", "screenheight", "."})));
}

// Tcl belongs to the GUI thread: even before a window is recorded, commands run there.
TEST_F(ServerTest, CommandsRunOnTheGuiThreadAlsoBeforeTheWindowIsRecorded) {
  std::vector<bool> on_gui_thread;
  start(
      [&](const Json&) -> std::optional<Json> {
        on_gui_thread.push_back(tk::on_gui_thread());
        return Json{{"value", "ack"}};
      },
      /*with_window=*/false);
  client.send_line(R"({"cmd": "early"})");
  EXPECT_EQ(answer(), R"({"rsp": "early", "value": "ack"})");
  EXPECT_EQ(on_gui_thread, std::vector<bool>{true});
}

TEST_F(ServerTest, GetScreenWithoutWindowIsRefused) {
  start(nullptr, /*with_window=*/false);
  client.send_line(R"({"cmd": "get_screen"})");
  EXPECT_EQ(answer(),
            R"({"rsp": "get_screen", "value": "nak", "reason": "no window is recorded"})");
}

TEST_F(ServerTest, AnswersAndAcksAreSingleJsonLines) {
  start();
  client.send_line(R"({"cmd": "foo"})");  // makes sure the connection is being served
  ASSERT_TRUE(answer());
  gantrel::svc::server->send_ack("a");
  gantrel::svc::server->send_nak("b", "line\nfeed \xe2\x82\xac");
  EXPECT_EQ(answer(), R"({"rsp": "a", "value": "ack"})");
  EXPECT_EQ(answer(), R"({"rsp": "b", "value": "nak", "reason": "line\nfeed \u20ac"})");
}

TEST_F(ServerTest, InitFillsTheRegistryAndOverridesOnlyWhatIsGiven) {
  agent.set_window(Widget::root());
  agent.init(std::nullopt, gantrel::testing::free_port());
  EXPECT_FALSE(agent.window().valid());  // init comes before set_window
  ASSERT_TRUE(gantrel::svc::cfg);
  EXPECT_EQ(gantrel::svc::cfg->ip_address, "127.0.0.1");
  EXPECT_FALSE(gantrel::svc::cfg->verbose);
  EXPECT_FALSE(gantrel::svc::cfg->callback);
  EXPECT_NE(gantrel::svc::logger, nullptr);  // the logger that writes nothing
  EXPECT_TRUE(gantrel::svc::server->is_running());
  gantrel::svc::server->term();
  EXPECT_FALSE(gantrel::svc::server->is_running());
}

}  // namespace
