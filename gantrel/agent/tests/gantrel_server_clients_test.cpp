// How a live agent copes with clients that do not behave like the harness: clients that
// half-close, leave while a command shows a dialog box, reset, stop reading, or queue up
// behind another. Raw TCP clients talk to an agent on a free port; the test's thread runs
// the Tk event loop, as the program's GUI thread does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "gantrel/common/svc.h"
#include "gantrel_server.h"
#include "gantrel_tk.h"
#include "line_client.h"
#include "tk_gui_test.h"
#include "vorlec_logger/logger.h"

namespace {

using gantrel::GantrelTk;
using gantrel::testing::LineClient;
using Json = GantrelTk::Json;
using std::chrono::milliseconds;
using std::chrono::seconds;

class ClientBehaviourTest : public tk::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");  // loggers are never deleted
    port = gantrel::testing::free_port();
    agent.init(std::nullopt, port, log, std::nullopt,
               [this](const Json& cmd) { return _application(cmd); });
    agent.set_window(tk::Widget::root());
  }

  // Runs the event loop until cond holds or `limit` has passed.
  // The next line from client, running the event loop while waiting at most `limit`.
  std::optional<std::string> answer_of(LineClient& client, milliseconds limit = seconds(3)) {
    std::optional<std::string> line;
    run_until([&] { return line || (line = client.take()); }, limit);
    return line;
  }

  bool run_until(const std::function<bool()>& cond, milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!cond() && std::chrono::steady_clock::now() < deadline) {
      interp->update();
      interp->call({"after", "5"});
    }
    return cond();
  }

  std::vector<std::string> logged(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& line : log->ut_lines())
      if (line.find(text) != std::string::npos) out.push_back(line);
    return out;
  }

  static std::string echo_answer(int n) {
    return R"({"rsp": "echo", "value": "ack", "n": )" + std::to_string(n) + "}";
  }

  vorlec::VorlecLogger* log = nullptr;
  int port = 0;
  GantrelTk agent;
  std::atomic<bool> dialog_open{false}, dialog_closed{false};
  std::atomic<int> big_answers{0};

 private:
  // "dialog" waits in a nested event loop until released, as a dialog box does; "big"
  // answers with a megabyte; "echo" answers its n.
  std::optional<Json> _application(const Json& cmd) {
    std::string name = cmd["cmd"];
    if (name == "dialog") {
      dialog_open = true;
      run_until([this] { return dialog_closed.load(); }, seconds(10));
      return Json{{"value", "ack"}, {"dialog", "closed"}};
    }
    if (name == "big") {
      ++big_answers;
      return Json{{"value", "ack"}, {"text", std::string(1 << 20, 'x')}};
    }
    return Json{{"value", "ack"}, {"n", cmd.value("n", 0)}};
  }
};

// As "printf ... | nc -q 1" does: the command, then the end of the sending direction.
TEST_F(ClientBehaviourTest, HalfClosedClientStillGetsTheAnswerToItsLastCommand) {
  LineClient client;
  ASSERT_TRUE(client.connect(port));
  client.send_line(R"({"cmd": "echo", "n": 1})");
  client.half_close();
  ASSERT_TRUE(run_until([&] { return client.ended(); }, seconds(3)))
      << "the connection was not closed after the answer";
  EXPECT_EQ(client.take(), echo_answer(1));
}

struct LeaveCase {
  const char* name;
  std::function<void(LineClient&)> leave;
  bool server_closes;  // the server closes the connection itself, so it knows the answer is lost
};

// A client that leaves while its command shows a dialog box loses that answer; it never
// reaches the next client, whose answers stay paired with its own commands.
TEST_F(ClientBehaviourTest, ClientLeavingDuringADialogLosesOnlyItsOwnAnswer) {
  const LeaveCase cases[] = {
      {"close", [](LineClient& c) { c.close_silently(); }, false},
      {"disconnect", [](LineClient& c) { c.send_line("disconnect"); }, true},
      {"reset", [](LineClient& c) { c.reset(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log->ut_clear();
    dialog_open = dialog_closed = false;
    LineClient first;
    ASSERT_TRUE(first.connect(port));
    first.send_line(R"({"cmd": "dialog"})");
    std::optional<std::string> pong, answer, late;
    // The other clients act on a thread of their own: the test's thread is inside the dialog.
    std::thread others([&] {
      while (!dialog_open) std::this_thread::sleep_for(milliseconds(5));
      c.leave(first);
      LineClient second;
      if (second.connect(port)) {
        second.send_line("ping");
        pong = second.wait_take(seconds(3));
        second.send_line(R"({"cmd": "echo", "n": 2})");
        answer = second.wait_take(seconds(3));
      }
      dialog_closed = true;
      late = second.wait_take(milliseconds(500));
    });
    EXPECT_TRUE(run_until([&] { return dialog_closed.load(); }, seconds(8)));
    others.join();
    run_until([] { return false; }, milliseconds(50));  // the dialog command's answer is made
    EXPECT_EQ(pong, "pong");
    EXPECT_EQ(answer, echo_answer(2));
    EXPECT_EQ(late, std::nullopt) << "the next client got the answer of the one that left";
    if (c.server_closes) {
      EXPECT_EQ(logged("has gone, answer dropped").size(), 1u);
    }
  }
  // A reset is logged even though the line server is not verbose.
  EXPECT_EQ(logged("line server: connection").size(), 1u);
}

// A client that sends commands and never reads their answers: the GUI thread goes on
// carrying out commands, the client is disconnected after the limit (10 s unless changed,
// 3 s here so that the test waits for the limit it sets) and the next client is served.
TEST_F(ClientBehaviourTest, ClientThatStopsReadingNeitherFreezesTheWindowNorEndsServing) {
  constexpr int commands = 40;  // 40 MB of answers, far more than the sockets buffer
  gantrel::svc::server->send_timeout(seconds(3));
  LineClient idle;
  ASSERT_TRUE(idle.connect(port, /*reading=*/false));
  for (int n = 0; n < commands; ++n) idle.send_line(R"({"cmd": "big"})");
  EXPECT_TRUE(run_until([&] { return big_answers == commands; }, seconds(5)))
      << "the GUI thread waited for the client: " << big_answers << " commands carried out";
  EXPECT_TRUE(run_until([&] { return !logged("did not read an answer within 3000 ms").empty(); },
                        seconds(15)));
  LineClient next;
  ASSERT_TRUE(next.connect(port));
  next.send_line(R"({"cmd": "echo", "n": 3})");
  EXPECT_EQ(answer_of(next), echo_answer(3));
  idle.close_silently();
}

// Clients that connect while another is served queue in the listen backlog: their connect
// completes at once and each is served in turn.
TEST_F(ClientBehaviourTest, TwoWaitingClientsQueueAndAreServedInTurn) {
  LineClient first, second, third;
  ASSERT_TRUE(first.connect(port));
  first.send_line("ping");
  ASSERT_EQ(first.wait_take(seconds(3)), "pong");
  auto connecting =
      std::async(std::launch::async, [&] { return second.connect(port) && third.connect(port); });
  ASSERT_EQ(connecting.wait_for(seconds(2)), std::future_status::ready) << "a connect blocked";
  ASSERT_TRUE(connecting.get());
  // "ping" is answered by the line server's own thread, so only a client being served gets it.
  second.send_line("ping");
  second.send_line(R"({"cmd": "echo", "n": 2})");
  third.send_line(R"({"cmd": "echo", "n": 3})");
  EXPECT_FALSE(second.wait_take(milliseconds(300))) << "served while the first client is";
  first.close();
  EXPECT_EQ(second.wait_take(seconds(3)), "pong");
  EXPECT_EQ(answer_of(second), echo_answer(2));
  second.close();
  EXPECT_EQ(answer_of(third), echo_answer(3));
}

}  // namespace
