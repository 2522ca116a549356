/*
 * Runs TerselServer against raw clients on loopback and checks framing, answers, logging and each
 * way a connection or the server can end. The server's runner answers "ping" itself and passes
 * other lines to a callback, while the test thread acts as the client. A "pong" or a recorder's
 * wait tells the test that the runner has got far enough for a check. Clients are served one at a
 * time, so a new one gets its "pong" only when the server is done with reading from the one
 * before.
 */
#include "tersel_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>

#include "loopback.h"

namespace tersel {
namespace {

using namespace tersel::testing;
using std::chrono::milliseconds;
using ::testing::HasSubstr;
using ::testing::Not;
using Calls = std::vector<LineRecorder::Call>;

// Each test gets a fixture of its own, and with it a port, a recorder and a stopped server.
class ServerTest : public ::testing::Test {
 protected:
  StartResult start_server(bool verbose = false) {
    return server.start("127.0.0.1", port, recorder.callback(), nullptr, verbose);
  }
  // A raw client that the server has answered "pong" (so it is the client being served).
  RawConnection served_client() {
    // write() throws on a socket that is not connected, so the ping is skipped then and the
    // missing "pong" reports the failure.
    auto client = RawConnection::to_port(port);
    if (client.ok()) client.write("ping\n");
    EXPECT_EQ(client.read_line(), "pong");
    return client;
  }
  // Runs also when an ASSERT has ended the test early. It stops the runner before any fixture
  // member is destroyed, which LinkedServerTest needs: its own recorder goes before this class's
  // server does.
  void TearDown() override { server.term(); }

  int port = free_port();
  // Declared before server, so it is destroyed after it; the server's callback points to this
  // recorder.
  LineRecorder recorder;
  TerselServer server;
};

struct MissingSettingsCase {
  const char* name;
  bool address, port, callback;
  const char* log;
  // The same complaints as in the log, joined by "; " without prefixes, as start() returns them.
  const char* reason;
};

TEST_F(ServerTest, StartRefusesMissingSettingsAndListensOnNothing) {
  const MissingSettingsCase cases[] = {
      {"nothing set", false, false, false,
       "tersel srvr: start\ntersel srvr: ERR  ip address is not set\n"
       "tersel srvr: ERR  ip port is not set\ntersel srvr: ERR  callback is not set\n",
       "ip address is not set; ip port is not set; callback is not set"},
      {"no address", false, true, true,
       "tersel srvr: start\ntersel srvr: ERR  ip address is not set\n", "ip address is not set"},
      {"no port", true, false, true, "tersel srvr: start\ntersel srvr: ERR  ip port is not set\n",
       "ip port is not set"},
      {"no callback", true, true, false,
       "tersel srvr: start\ntersel srvr: ERR  callback is not set\n", "callback is not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case, because settings given to one start() are kept for the next.
    TerselServer fresh;
    fresh.verbose(true);
    ::testing::internal::CaptureStdout();
    auto started = fresh.start(c.address ? std::optional<std::string>("127.0.0.1") : std::nullopt,
                               c.port ? std::optional<int>(port) : std::nullopt,
                               c.callback ? std::optional(recorder.callback()) : std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.log);
    EXPECT_FALSE(started);
    EXPECT_EQ(started.reason, c.reason);
    EXPECT_FALSE(fresh.is_running());
    // A refused connection shows that nothing listens on the port.
    EXPECT_FALSE(RawConnection::to_port(port).ok());
  }
}

TEST_F(ServerTest, PingIsAnsweredWhileAnEarlierCommandIsStillBeingCarriedOut) {
  // The owner hands each line to a worker, as the program hands commands to its GUI thread.
  std::promise<void> release;
  // Shared, so that the worker can wait on it by reference while the test keeps the promise.
  std::shared_future<void> released = release.get_future().share();
  std::thread worker;
  ASSERT_TRUE(server.start("127.0.0.1", port, [&](const std::string& line, bool) {
    // The callback returns as soon as the worker is started, which leaves the runner free to read
    // on. `line` is copied because the reference need not outlive the call. Pings do not reach the
    // callback, so `worker` is assigned only once, for "slow".
    worker = std::thread([&, line] {
      released.wait();
      server.send("done " + line);
    });
  }));
  auto client = served_client();
  client.write("slow\n");
  client.write("ping\n");
  // The "pong" arrives first although its ping was sent second: the worker cannot answer "slow"
  // before the release below.
  EXPECT_EQ(client.read_line(), "pong");
  release.set_value();
  EXPECT_EQ(client.read_line(), "done slow");
  // The worker uses locals of this test by reference, so it has to end before they do.
  worker.join();
}

struct FramingCase {
  const char* name;
  std::string bytes;  // written in one packet
  // Does not count the "pong" for the closing ping that the test adds.
  int pongs;          // "pong" answers expected for these bytes
  Calls calls;        // callback calls expected, in order
};

TEST_F(ServerTest, FramingSplitsOnLineFeedOnlyAndDropsNonAsciiBytes) {
  // Dropping a byte happens before the line is compared: "pi", 0xFF, "ng" becomes "ping" and is
  // answered without a callback call. In the third case 0x80, 0xC3 and 0xA9 go, and "az" is
  // delivered with the invalid flag set.
  const FramingCase cases[] = {
      {"carriage return stays in the line", "ping\r\n", 0, {{"ping\r", false}}},
      {"dropped byte still makes ping", "pi\xFFng\n", 1, {}},
      {"bytes from 0x80 dropped, line invalid", "a\x80\xC3\xA9z\n", 0, {{"az", true}}},
      {"empty line delivered", "\n", 0, {{"", false}}},
      {"two lines in one packet, in order", "one\ntwo\n", 0, {{"one", false}, {"two", false}}},
      {"built-ins are case-sensitive", "PING\n", 0, {{"PING", false}}},
      {"built-ins match the whole line", " ping\n", 0, {{" ping", false}}},
      {"line and ping together", "cmd\nping\n", 1, {{"cmd", false}}},
  };
  ASSERT_TRUE(start_server());
  auto client = served_client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.clear();
    // The closing "ping" is answered only after every earlier line has been handled.
    client.write(c.bytes + "ping\n");
    // Runs one time more than c.pongs, for the closing ping. With 0 expected it reads one "pong",
    // with 1 it reads two.
    for (int n = 0; n <= c.pongs; ++n) EXPECT_EQ(client.read_line(), "pong");
    // An exact comparison, so a surplus call fails as well as a missing one.
    EXPECT_EQ(recorder.calls(), c.calls);
  }
}

TEST_F(ServerTest, LongLineArrivesWhole) {
  ASSERT_TRUE(start_server());
  auto client = served_client();
  std::string long_line(100000, 'x');
  client.write(long_line + "\n");
  // No answer follows a plain line, so the recorder's wait stands in for the "pong" used
  // elsewhere.
  ASSERT_TRUE(recorder.wait_for(1));
  EXPECT_EQ(recorder.calls().front().first, long_line);
}

TEST_F(ServerTest, LogsTrafficAndDecodeErrorsWhenVerbose) {
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(start_server(true));
  {
    auto client = served_client();
    // Two lines in one packet: the first becomes "ping" once 0xFF is dropped, the second goes to
    // the callback. The log shows the second trimmed, as "hello".
    client.write("pi\xFFng\n  hello \r\n");
    EXPECT_EQ(client.read_line(), "pong");
    ASSERT_TRUE(recorder.wait_for(1));
    server.send("answer");
    EXPECT_EQ(client.read_line(), "answer");
    client.write("disconnect\n");
    // Waits until the server has handled the disconnect, so that its log lines come from this and
    // not from term().
    EXPECT_TRUE(client.peer_closes());
  }
  // The runner's closing lines are written during term(), so the capture must not end before it.
  server.term();
  std::string log = ::testing::internal::GetCapturedStdout();
  // The "connection found" text stops before the client's port, which the system picks. Only
  // presence is checked, not order.
  for (const char* line :
       {"tersel srvr: thread started running\n",
        "tersel srvr: starting server socket with listen\n",
        "tersel srvr: waiting for a connection\n", "tersel srvr: connection found via 127.0.0.1:",
        "tersel srvr: recv: decode excp occurred on byte: 0xFF\n", "tersel srvr: rx: ping\n",
        "tersel srvr: tx: pong\n", "tersel srvr: rx: hello\n", "tersel srvr: tx: answer\n",
        "tersel srvr: rx: disconnect\n", "tersel srvr: still connected, shutting down socket\n",
        "tersel srvr: connection closed\n", "tersel srvr: terminate\n",
        "tersel srvr: done, thread exiting\n", "tersel srvr: disconnecting\n"})
    EXPECT_THAT(log, HasSubstr(line));
}

TEST_F(ServerTest, NotVerboseLogsNothingEvenErrors) {
  ::testing::internal::CaptureStdout();
  TerselServer unset;
  // Without settings this start fails, which would be logged if verbose were on.
  EXPECT_FALSE(unset.start());
  ASSERT_TRUE(start_server(false));
  {
    auto client = served_client();
    // The byte is dropped and an empty line, marked invalid, reaches the callback. This takes the
    // decode error path, which must stay silent too.
    client.write("\xFE\n");
    ASSERT_TRUE(recorder.wait_for(1));
    server.send("x");
  }
  server.term();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

TEST_F(ServerTest, AfterDisconnectTheWaitingClientIsServed) {
  ASSERT_TRUE(start_server());
  auto first = served_client();
  // The system completes this connect in the listen queue, before the server accepts it.
  auto second = RawConnection::to_port(port);
  ASSERT_TRUE(second.ok());
  second.write("ping\n");
  EXPECT_EQ(second.read_line(milliseconds(1500)), std::nullopt) << "served while the first is";
  first.write("disconnect\n");
  EXPECT_TRUE(first.peer_closes());
  // The ping is not sent again: it has been waiting in the socket since before the first client
  // left.
  EXPECT_EQ(second.read_line(), "pong");
  EXPECT_TRUE(server.is_running());
}

TEST_F(ServerTest, AfterShutdownNoClientIsServed) {
  ASSERT_TRUE(start_server());
  auto first = served_client();
  first.write("shutdown\n");
  EXPECT_TRUE(first.peer_closes());
  // The client's connection closes before the runner has necessarily ended, so the state is
  // polled.
  EXPECT_TRUE(eventually([&] { return !server.is_running(); }));
  auto second = RawConnection::to_port(port);
  // Whether the connect is refused or not is left open; what must not happen is an answer.
  if (second.ok()) {
    second.write("ping\n");
    EXPECT_EQ(second.read_line(milliseconds(1500)), std::nullopt);
  }
}

TEST_F(ServerTest, EndOfStreamIsTreatedAsDisconnect) {
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(start_server(true));
  auto first = served_client();
  first.close();
  // A "pong" here proves that the end of stream ended the first client's turn.
  auto second = served_client();
  EXPECT_TRUE(server.is_running());
  // The second client is still open at this point, so a line about a client closing can come only
  // from the first.
  server.term();
  std::string log = ::testing::internal::GetCapturedStdout();
  // Served once, and the end of stream was handled once: the runner did not spin on it.
  std::string closed = "tersel srvr: recv(): connection closed by client\n";
  auto first_at = log.find(closed);
  ASSERT_NE(first_at, std::string::npos);
  EXPECT_EQ(log.find(closed, first_at + 1), std::string::npos);
}

TEST_F(ServerTest, ResetEndsThatConnectionOnlyAndIsNoticed) {
  std::vector<std::string> notices;
  // Notices may come from the server's thread while the test reads them.
  std::mutex notices_mutex;
  server.notice_callback([&](const std::string& text) {
    std::lock_guard lock(notices_mutex);
    notices.push_back(text);
  });
  ASSERT_TRUE(start_server());
  auto rude = served_client();
  rude.write("unread\n");  // a client closing with a line unread by it makes a reset, too
  // Makes the server's read fail with an error, where a plain close would give an end of stream.
  rude.reset();
  auto next = served_client();
  EXPECT_TRUE(server.is_running());
  next.write("after reset\n");
  // Two calls are expected: "unread" from the first client and "after reset" from the second.
  ASSERT_TRUE(recorder.wait_for(2));
  EXPECT_EQ(recorder.calls().back(), LineRecorder::Call("after reset", false));
  std::lock_guard lock(notices_mutex);
  // Exactly one notice: the orderly work with the second client must not add another.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_THAT(notices[0], HasSubstr("closed: recv(): Connection reset by peer"));
}

// Answers written through a line's link, from another thread, as the program does.
class LinkedServerTest : public ServerTest {
 protected:
  // The long default keeps the send time-out out of play except in the test that passes a short
  // one. The time-out and the notice callback are set before start(), so they hold from the first
  // connection on.
  StartResult start_linked(
      std::chrono::milliseconds send_timeout = std::chrono::milliseconds(10000)) {
    server.send_timeout(send_timeout);
    server.notice_callback([this](const std::string& text) {
      std::lock_guard lock(notices_mutex);
      notices.push_back(text);
    });
    return server.start("127.0.0.1", port, links.callback());
  }
  // Returns a copy, so that the caller can look at it without holding the lock.
  std::vector<std::string> notices_now() {
    std::lock_guard lock(notices_mutex);
    return notices;
  }
  LinkRecorder links;
  std::mutex notices_mutex;
  std::vector<std::string> notices;
};

TEST_F(LinkedServerTest, HalfClosedClientStillGetsTheAnswerToItsLastLine) {
  ASSERT_TRUE(start_linked());
  auto client = served_client();
  client.write("last command\n");
  client.half_close();  // as "printf ... | nc -q 1" does
  // This is a copy of the recorded link, so the connection now has two holders: `line` and
  // `links`.
  auto line = links.line(0);
  ASSERT_TRUE(line);
  // The server has seen the end of stream and serves the next client meanwhile.
  auto next = served_client();
  // Sent after the server has moved on to another client. The link leads to the connection the
  // line came from, not to the one being served now.
  EXPECT_TRUE(line->second.send("answer to last command"));
  EXPECT_EQ(client.read_line(), "answer to last command");
  line.reset();  // the last holders let go: the connection closes
  links.clear();
  // Closes only because both copies of the link are gone; either of them would have kept the
  // connection open.
  EXPECT_TRUE(client.peer_closes());
  // Letting the old connection go must not disturb the client being served.
  next.write("ping\n");
  EXPECT_EQ(next.read_line(), "pong");
}

struct GoneCase {
  const char* name;
  // How the first client goes away while its command is still waiting for an answer.
  std::function<void(RawConnection&)> leave;
};

// A client that leaves while its command is carried out loses the answer; it never reaches the
// next client, whose answers stay paired with its own commands.
TEST_F(LinkedServerTest, AnswerForAConnectionThatHasGoneIsDroppedNotSentToTheNextClient) {
  const GoneCase cases[] = {
      {"disconnect", [](RawConnection& c) { c.write("disconnect\n"); }},
      {"close", [](RawConnection& c) { c.close(); }},
      {"reset", [](RawConnection& c) { c.reset(); }},
  };
  ASSERT_TRUE(start_linked());
  std::size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto first = served_client();
    first.write("slow command\n");
    auto slow = links.line(seen++);
    ASSERT_TRUE(slow);
    c.leave(first);
    // Its "pong" shows that the server has finished reading from the first client, so the late
    // answer below really comes after the change of client.
    auto second = served_client();
    second.write("quick command\n");
    auto quick = links.line(seen++);
    ASSERT_TRUE(quick);
    // The slow answer comes now, as after a dialog box on the GUI thread.
    slow->second.send("answer to slow");
    EXPECT_TRUE(quick->second.send("answer to quick"));
    // The first line the second client reads after its "pong", so an answer meant for the first
    // one would show up here.
    EXPECT_EQ(second.read_line(), "answer to quick");
    // A full close looks to the server like a half-close, since both are just an end of stream.
    // The held link may therefore still count as open, and that case is left out here.
    if (std::string(c.name) != "close") {
      // Closed by the server: the link knows, and the answer is not written.
      EXPECT_FALSE(slow->second.is_open());
      EXPECT_FALSE(slow->second.send("late"));
    }
    // Ends the second client so that the next case's first client can be served. Clearing the
    // recorder then starts the indexes at 0 again.
    second.write("disconnect\n");
    EXPECT_TRUE(second.peer_closes());
    links.clear();
    seen = 0;
  }
}

TEST_F(LinkedServerTest, ClientThatStopsReadingIsDisconnectedAndTheServerGoesOn) {
  // A short time-out of 300 ms, so that giving up on the client happens well within the 5 s waited
  // below.
  ASSERT_TRUE(start_linked(std::chrono::milliseconds(300)));
  auto idle = served_client();
  idle.write("give me a lot\n");
  auto line = links.line(0);
  ASSERT_TRUE(line);
  // 64 MB is far more than the sockets buffer: the writer must wait for the client. The
  // sending thread must not.
  auto sending = std::async(std::launch::async, [&] {
    const std::string big(1 << 20, 'x');
    // 64 pieces of 1 MiB. The results are ignored, because the link may close part of the way
    // through.
    for (int n = 0; n < 64; ++n) line->second.send(big);
  });
  ASSERT_EQ(sending.wait_for(std::chrono::seconds(5)), std::future_status::ready)
      << "send waited for a client that does not read";
  // `idle` is still open and has read nothing since its "pong", so it is the server that ends the
  // connection.
  EXPECT_TRUE(eventually([&] { return !line->second.is_open(); }, milliseconds(5000)));
  // One notice for the connection, however many answers were still queued for it.
  ASSERT_EQ(notices_now().size(), 1u);
  EXPECT_THAT(notices_now()[0], HasSubstr("the client did not read an answer within 300 ms"));
  links.clear();
  // A new client being served shows that the stalled one blocked neither the runner nor the
  // server.
  auto next = served_client();
  EXPECT_TRUE(server.is_running());
}

// Clients that connect while another is served wait in the listen queue: their connect
// completes at once, and each is served in turn.
TEST_F(ServerTest, WaitingClientsQueueAndAreServedInTurn) {
  ASSERT_TRUE(start_server());
  auto first = served_client();
  // Connecting on another thread lets the 2 s wait below notice a connect that blocks.
  auto connecting = std::async(std::launch::async, [&] {
    std::vector<RawConnection> waiting;
    for (int n = 0; n < 3; ++n) waiting.push_back(RawConnection::to_port(port));
    return waiting;
  });
  ASSERT_EQ(connecting.wait_for(std::chrono::seconds(2)), std::future_status::ready)
      << "a waiting client's connect blocked";
  auto waiting = connecting.get();
  // All three pings are sent while the first client is still served. They wait in their sockets
  // until each connection's turn comes.
  for (auto& client : waiting) {
    ASSERT_TRUE(client.ok());
    client.write("ping\n");
  }
  first.write("disconnect\n");
  // Goes in the order of connecting. Each disconnect frees the server for the next client, so
  // another order of serving would leave this loop waiting for a "pong".
  for (auto& client : waiting) {
    EXPECT_EQ(client.read_line(), "pong");
    client.write("disconnect\n");
  }
}

TEST_F(ServerTest, LongLineOverManyBlocksDropsEveryHighByteAndKeepsTheRest) {
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(start_server(true));
  auto client = served_client();
  // 300000 bytes, more than four blocks of 65536, so the line has to be put together from several
  // reads.
  std::string sent(300000, 'a'), expected = sent;
  // High bytes at the start, around the first 64 KB block boundary and at the end.
  for (std::size_t at : {std::size_t(0), std::size_t(65535), std::size_t(65536), sent.size() - 1})
    sent[at] = '\xE9';
  expected.clear();
  // The cast matters where char is signed: 0xE9 would be negative there and pass as below 0x80.
  // Four bytes are left out, so 299996 remain.
  for (char ch : sent)
    if (static_cast<unsigned char>(ch) < 0x80) expected.push_back(ch);
  client.write(sent + "\nnext\n");
  ASSERT_TRUE(recorder.wait_for(2));
  server.term();
  std::string log = ::testing::internal::GetCapturedStdout();
  // One high byte anywhere marks the whole line invalid. The mark must not carry over to "next".
  EXPECT_EQ(recorder.calls()[0], LineRecorder::Call(expected, true));
  EXPECT_EQ(recorder.calls()[1], LineRecorder::Call("next", false));
  std::size_t logged = 0;
  // Counts the matches by searching on from just after each start. Four are expected, one for each
  // byte dropped.
  for (auto at = log.find("decode excp occurred on byte: 0xE9"); at != std::string::npos;
       at = log.find("decode excp occurred on byte: 0xE9", at + 1))
    ++logged;
  EXPECT_EQ(logged, 4u);
}

TEST_F(ServerTest, StartOnPortInUseSaysSoWithTheSystemsReasonAndIsNotRunning) {
  TerselServer holder;
  // Takes the fixture's port, so that the fixture's own server finds it in use.
  ASSERT_TRUE(holder.start("127.0.0.1", port, recorder.callback()));
  ASSERT_TRUE(holder.is_running());
  ::testing::internal::CaptureStdout();
  auto started = start_server(true);
  EXPECT_FALSE(started);
  EXPECT_EQ(started.reason,
            "cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use");
  EXPECT_FALSE(server.is_running()) << "the runner has ended by the time start() returns";
  server.term();
  EXPECT_THAT(::testing::internal::GetCapturedStdout(),
              HasSubstr("tersel srvr: listen failed on 127.0.0.1:" + std::to_string(port) +
                        ", exiting thread\n"));
  // The failed start must leave the server that owns the port alone.
  EXPECT_TRUE(holder.is_running());
}

TEST_F(ServerTest, UnusableAddressOrPortFailsLikeABindFailure) {
  // 70000 is above the highest port, 65535, and -1 is below the lowest. Cut down to 16 bits they
  // would turn into other ports: 70000 would become 4464.
  for (auto [address, bad_port] : {std::pair<std::string, int>{"not-an-address", port},
                                   {"127.0.0.1", 70000},
                                   {"127.0.0.1", -1}}) {
    SCOPED_TRACE(address + ":" + std::to_string(bad_port));
    TerselServer bad;
    auto started = bad.start(address, bad_port, recorder.callback());
    EXPECT_FALSE(started);
    EXPECT_EQ(started.reason, "cannot listen on " + address + ":" + std::to_string(bad_port) +
                                  ": not an IPv4 address and port");
    EXPECT_TRUE(eventually([&] { return !bad.is_running(); }));
  }
}

TEST_F(ServerTest, TermWakesARunnerBlockedInAcceptOrReadAndFreesThePort) {
  // Both rounds use the same port, so the second start also shows that the first term() freed it.
  for (bool with_client : {false, true}) {
    SCOPED_TRACE(with_client ? "blocked in read" : "blocked in accept");
    TerselServer blocked;
    ASSERT_TRUE(blocked.start("127.0.0.1", port, recorder.callback()));
    std::optional<RawConnection> client;
    if (with_client) {
      client.emplace(RawConnection::to_port(port));
      client->write("ping\n");
      // The "pong" shows that the connection was accepted, so the runner's next wait is for this
      // client's bytes.
      ASSERT_EQ(client->read_line(), "pong");
    }
    auto before = std::chrono::steady_clock::now();
    blocked.term();
    EXPECT_LT(std::chrono::steady_clock::now() - before, milliseconds(1000));
    EXPECT_FALSE(blocked.is_running());
    if (client) {
      EXPECT_TRUE(client->peer_closes());
    }
  }
  // A third start on the same port, just after the server closed a connection on it. Such
  // connections can linger in TIME_WAIT, and listening has to work all the same.
  ASSERT_TRUE(start_server());
  served_client();
}

TEST_F(ServerTest, TermReturnsInTimeWhenTheCallbackNeverReturns) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> entered{false};
  // `released` is captured by copy, so the callback has its own hold on the shared state even if
  // it runs on after term().
  ASSERT_TRUE(server.start("127.0.0.1", port, [&, released](const std::string&, bool) {
    entered = true;
    released.wait();
  }));
  auto client = served_client();
  client.write("stuck\n");
  // Makes sure that term() is called while the runner is inside the callback.
  ASSERT_TRUE(eventually([&] { return entered.load(); }));
  auto before = std::chrono::steady_clock::now();
  server.term();
  EXPECT_LT(std::chrono::steady_clock::now() - before, milliseconds(2000));
  EXPECT_FALSE(server.is_running());
  // The runner left behind ends on its own once the callback returns.
  release.set_value();
  // Gives the runner time to leave the callback before this test's locals, which it refers to, are
  // destroyed.
  std::this_thread::sleep_for(milliseconds(100));
}

TEST_F(ServerTest, SendWithoutClientDoesNothing) {
  ::testing::internal::CaptureStdout();
  server.verbose(true);
  // Tried both before the server is started and while it runs without a client.
  server.send("nobody");
  ASSERT_TRUE(start_server(true));
  server.send("nobody either");
  server.term();
  // "tx:" starts the log text of a written answer, so its absence shows that nothing was counted
  // as sent.
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), Not(HasSubstr("tx:")));
}

TEST_F(ServerTest, CallbackExceptionIsLoggedAndServingGoesOn) {
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(server.start(
      "127.0.0.1", port, [](const std::string&, bool) { throw std::runtime_error("boom"); },
      nullptr, true));
  auto client = served_client();
  // Both lines come in one packet, so the "pong" shows that the exception cost neither the runner
  // nor the input that followed.
  client.write("explode\nping\n");
  EXPECT_EQ(client.read_line(), "pong");
  EXPECT_TRUE(server.is_running());
  server.term();
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("callback excp: boom\n"));
}

TEST_F(ServerTest, SecondStartReplacesTheRunnerWithoutStoppingTheNewOne) {
  ASSERT_TRUE(start_server());
  auto old_client = served_client();
  int new_port = free_port();
  // Only the port changes; the address and the callback are kept from the first start.
  ASSERT_TRUE(server.start(std::nullopt, new_port));
  EXPECT_TRUE(old_client.peer_closes());
  // Give the replaced runner time to end: it must not stop the new one.
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_TRUE(server.is_running());
  auto client = RawConnection::to_port(new_port);
  client.write("ping\n");
  EXPECT_EQ(client.read_line(), "pong");
  EXPECT_FALSE(RawConnection::to_port(port).ok()) << "the old listening socket is still open";
}

TEST_F(ServerTest, StartAfterTermServesAgain) {
  ASSERT_TRUE(start_server());
  server.term();
  EXPECT_FALSE(server.is_running());
  // start() without arguments uses the settings of the earlier start, which term() leaves in
  // place.
  ASSERT_TRUE(server.start());
  EXPECT_TRUE(server.is_running());
  served_client();
}

TEST_F(ServerTest, DestructorStopsAServerWithAClient) {
  // Declared outside the block so that the client outlives the server and can see the connection
  // close.
  std::optional<RawConnection> client;
  {
    TerselServer scoped;
    ASSERT_TRUE(scoped.start("127.0.0.1", port, recorder.callback()));
    client.emplace(RawConnection::to_port(port));
    client->write("ping\n");
    ASSERT_EQ(client->read_line(), "pong");
  }
  EXPECT_TRUE(client->peer_closes());
  // The listening socket must be gone as well, not just the client's connection.
  EXPECT_FALSE(RawConnection::to_port(port).ok());
}

// Each setting has one name for both uses: without an argument it reads, with one it sets. The
// second half starts the server from the setters alone, to show that the values are used and not
// just stored.
TEST_F(ServerTest, SettingsReadBackAsSet) {
  EXPECT_EQ(TerselServer::version(), "1.2.0");
  EXPECT_EQ(server.ip_address(), std::nullopt);
  EXPECT_EQ(server.ip_port(), std::nullopt);
  EXPECT_FALSE(server.callback());
  EXPECT_EQ(server.logger(), nullptr);
  EXPECT_FALSE(server.verbose());
  server.ip_address("127.0.0.1");
  server.ip_port(port);
  server.callback(recorder.callback());
  server.verbose(true);
  EXPECT_EQ(server.ip_address(), "127.0.0.1");
  EXPECT_EQ(server.ip_port(), port);
  EXPECT_TRUE(server.callback());
  EXPECT_TRUE(server.verbose());
  // Turned off again so that the run below prints nothing.
  server.verbose(false);
  ASSERT_TRUE(server.start());
  auto client = served_client();
  client.write("via setters\n");
  ASSERT_TRUE(recorder.wait_for(1));
  EXPECT_EQ(recorder.calls().front(), LineRecorder::Call("via setters", false));
}

}  // namespace
}  // namespace tersel
