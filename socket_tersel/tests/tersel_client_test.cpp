/*
 * Checks TerselClient's settings, handshake, line reading and ways of ending a connection over
 * real loopback sockets. The fixture connects to a FakeServer that answers "ping", after which a
 * test plays the server by hand on the accepted socket; the last test uses TerselServer instead.
 * Log text is checked by capturing standard output around the calls under test. Time limits are
 * asserted as ranges, to tell a real wait from an early failure or a hang.
 */
#include "tersel_client.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "loopback.h"
#include "tersel_server.h"

namespace tersel {
namespace {

using namespace tersel::testing;
using std::chrono::milliseconds;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;

// A client connected to a fake server that answered its "ping".
class ClientTest : public ::testing::Test {
 protected:
  // connect() succeeds only after the fake has answered "pong", so a test body starts with the
  // handshake done and its bytes consumed on both sides.
  void SetUp() override {
    ASSERT_TRUE(client.init("127.0.0.1", fake.port()));
    ASSERT_TRUE(client.connect());
  }
  // Waits for the hand-over, which the fake's thread makes just after sending the answer that
  // connect() was waiting for.
  RawConnection& server_side() { return fake.client(0); }

  // Declared before client and so destroyed after it: the server end stays open until the client
  // is gone.
  FakeServer fake;
  TerselClient client;
};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct InitCase {
  const char* name;
  bool address, port;
  // The exact standard output of init(), empty when both settings are given.
  const char* log;
};

TEST(ClientInit, ReportsEachMissingSettingAndOpensNothing) {
  const InitCase cases[] = {
      {"both set", true, true, ""},
      {"no address", false, true, "tersel clnt: ERR  ip address is not set\n"},
      {"no port", true, false, "tersel clnt: ERR  ip port is not set\n"},
      {"neither", false, false,
       "tersel clnt: ERR  ip address is not set\ntersel clnt: ERR  ip port is not set\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TerselClient client;
    ::testing::internal::CaptureStdout();
    // Nothing has to listen on port 5, as init() only stores settings. Verbose is on because the
    // errors are not printed otherwise.
    bool ok = client.init(c.address ? std::optional<std::string>("127.0.0.1") : std::nullopt,
                          c.port ? std::optional<int>(5) : std::nullopt, nullptr, true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.log);
    EXPECT_EQ(ok, c.address && c.port);
    EXPECT_FALSE(client.connected());
  }
}

TEST(ClientInit, LaterCallsKeepSettingsNotGiven) {
  TerselClient client;
  EXPECT_EQ(TerselClient::version(), "1.2.0");
  // False because the port is still missing, yet the address is kept, so the next call succeeds
  // with the port alone.
  EXPECT_FALSE(client.init("127.0.0.1"));
  EXPECT_TRUE(client.init(std::nullopt, 4242));
  EXPECT_EQ(client.ip_address(), "127.0.0.1");
  EXPECT_EQ(client.ip_port(), 4242);
  EXPECT_FALSE(client.verbose());
}

TEST(ClientConnect, FailsWhenNothingListens) {
  int port = free_port();
  TerselClient client;
  ASSERT_TRUE(client.init("127.0.0.1", port, nullptr, true));
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(client.connect());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "tersel clnt: ERR connection failed on 127.0.0.1:" + std::to_string(port) + "\n");
  EXPECT_FALSE(client.connected());
}

// A server whose listen queue is full drops the connection request; the system would retry
// it for many seconds. The client gives up at its time-out and says so.
TEST(ClientConnect, GivesUpAtItsTimeOutWhenTheServerCannotTakeTheConnection) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  // A backlog of 0 asks for the shortest queue. Nothing here calls accept, so a connection that
  // enters the queue stays in it.
  ASSERT_EQ(::listen(listener, 0), 0);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  std::vector<int> fillers;
  for (int n = 0; n < 3; ++n) {
    // Non-blocking, so that the fillers' connect returns at once even when the queue has no room
    // left for them.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), size);
    fillers.push_back(fd);
  }
  std::this_thread::sleep_for(milliseconds(100));  // the queue is full now
  TerselClient client;
  ASSERT_TRUE(client.init("127.0.0.1", ntohs(address.sin_port), nullptr, true));
  ::testing::internal::CaptureStdout();
  auto start = Clock::now();
  EXPECT_FALSE(client.connect(0.5));
  double waited = seconds_since(start);
  EXPECT_THAT(::testing::internal::GetCapturedStdout(), HasSubstr("ERR connection failed on"));
  // The lower bound tells a time-out from a refusal, which would come back at once.
  EXPECT_GT(waited, 0.4) << "gave up before its time-out";
  EXPECT_LT(waited, 2.5) << "connect waited for the system's retries";
  EXPECT_FALSE(client.connected());
  for (int fd : fillers) ::close(fd);
  ::close(listener);
}

TEST(ClientConnect, ServerAnsweringOtherThanPongLeavesItUnconnected) {
  FakeServer fake("hello");
  TerselClient client;
  ASSERT_TRUE(client.init("127.0.0.1", fake.port()));
  // The TCP connection itself succeeds here; it is the wrong answer to "ping" that makes connect()
  // fail.
  EXPECT_FALSE(client.connect());
  EXPECT_FALSE(client.connected());
  EXPECT_EQ(fake.first_lines(), std::vector<std::string>{"ping"});
}

TEST(ClientConnect, ConnectingAgainDisconnectsTheOldConnectionFirst) {
  // Two clients, so that the fake goes on to accept the second connection.
  FakeServer fake("pong", 2);
  TerselClient client;
  ASSERT_TRUE(client.init("127.0.0.1", fake.port()));
  ASSERT_TRUE(client.connect());
  ASSERT_TRUE(client.connect());
  EXPECT_TRUE(client.connected());
  // The fake has already consumed this connection's "ping", so "disconnect" is the next line on
  // it.
  EXPECT_EQ(fake.client(0).read_line(), "disconnect");
  EXPECT_TRUE(fake.client(0).peer_closes());
  EXPECT_EQ(fake.first_lines(), (std::vector<std::string>{"ping", "ping"}));
}

TEST_F(ClientTest, RecvReturnsNoneAfterTheTimeOutWhenNothingCame) {
  auto start = Clock::now();
  EXPECT_EQ(client.recv(0.3), std::nullopt);
  // Slightly under the 0.3 s asked for, to leave room for timer rounding.
  EXPECT_GE(seconds_since(start), 0.29);
  EXPECT_LT(seconds_since(start), 1.5);
  EXPECT_TRUE(client.connected());
}

TEST_F(ClientTest, RecvReturnsOneLineAtATime) {
  struct Case {
    const char* name;
    std::string sent;
    std::vector<std::optional<std::string>> lines;
  };
  // In the last case the single byte 0xFF becomes the three bytes EF BF BD, the UTF-8 form of
  // U+FFFD. The literals are split there because a hex escape would take the following "b" as one
  // more digit.
  const Case cases[] = {
      {"two lines in one packet", "first\nsecond\n", {"first", "second"}},
      {"carriage return and blanks trimmed", "  line \r\n", {"line"}},
      {"empty line", "\n", {""}},
      {"multi-byte characters intact", "caf\xC3\xA9 \xE2\x82\xAC\n", {"caf\xC3\xA9 \xE2\x82\xAC"}},
      {"invalid UTF-8 replaced",
       "a\xFF"
       "b\n",
       {"a\xEF\xBF\xBD"
        "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_side().write(c.sent);
    // An empty line comes back as an empty string, which differs from the none of a time-out.
    for (const auto& line : c.lines) EXPECT_EQ(client.recv(1.0), line);
    // Nothing may be left over, or it would be taken for the next case's first line.
    EXPECT_EQ(client.recv(0.05), std::nullopt);
  }
}

TEST_F(ClientTest, LineSplitOverPacketsComesWhole) {
  // The pauses make the pieces arrive separately: "hel", then "lo" with a line feed and "wor",
  // then "ld". The middle piece both ends one line and begins the next.
  std::thread writer([&] {
    server_side().write("hel");
    std::this_thread::sleep_for(milliseconds(150));
    server_side().write("lo\nwor");
    std::this_thread::sleep_for(milliseconds(150));
    server_side().write("ld\n");
  });
  EXPECT_EQ(client.recv(), "hello");
  EXPECT_EQ(client.recv(), "world");
  writer.join();
}

TEST_F(ClientTest, TimeOutInTheMiddleOfALineReturnsThePartAndKeepsTheRest) {
  server_side().write("par");
  // No line feed came within 0.3 s, so the part is handed out and forgotten. What follows is a
  // line of its own, "tial", and "partial" is not put together again.
  EXPECT_EQ(client.recv(0.3), "par");
  server_side().write("tial\nnext\n");
  EXPECT_EQ(client.recv(), "tial");
  EXPECT_EQ(client.recv(), "next");
}

TEST_F(ClientTest, MegabyteLineArrivesWhole) {
  std::string big(1 << 20, 'q');
  // One differing byte shows up a shift or a swap that a run of equal bytes would hide.
  big[12345] = 'r';
  // Written from another thread because a megabyte can exceed the socket buffers, and write()
  // would then block until the client reads.
  std::thread writer([&] { server_side().write(big + "\nafter\n"); });
  EXPECT_EQ(client.recv(), big);
  EXPECT_EQ(client.recv(), "after");
  writer.join();
}

TEST_F(ClientTest, ServerClosingEndsRecvAtOnce) {
  server_side().write("last words");
  server_side().close();
  auto start = Clock::now();
  // Text without a line feed is still returned when the stream ends. The next recv() gives none
  // without waiting for its time-out.
  EXPECT_EQ(client.recv(), "last words");
  EXPECT_EQ(client.recv(), std::nullopt);
  EXPECT_LT(seconds_since(start), 1.0);
}

TEST_F(ClientTest, DisconnectSendsDisconnectAndSecondOneLogs) {
  client.verbose(true);
  ::testing::internal::CaptureStdout();
  client.disconnect();
  client.disconnect();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "tersel clnt: disconnected from server\n"
            "tersel clnt: already disconnected from server\n");
  EXPECT_FALSE(client.connected());
  // Bytes sent before a close are delivered ahead of the end of stream, so the line can be read
  // after the client has gone.
  EXPECT_EQ(server_side().read_line(), "disconnect");
  EXPECT_TRUE(server_side().peer_closes());
}

TEST_F(ClientTest, ShutdownSendsShutdownAndTermSendsNothing) {
  client.shutdown();
  EXPECT_EQ(server_side().read_line(), "shutdown");
  EXPECT_TRUE(server_side().peer_closes());
  EXPECT_FALSE(client.connected());

  TerselClient second;
  FakeServer fake2;
  ASSERT_TRUE(second.init("127.0.0.1", fake2.port()));
  ASSERT_TRUE(second.connect());
  second.term();
  EXPECT_FALSE(second.connected());
  // None here means that the connection ended, or stayed silent for 500 ms, without a complete
  // line.
  EXPECT_EQ(fake2.client().read_line(milliseconds(500)), std::nullopt);
}

TEST_F(ClientTest, WriteToAVanishedServerDropsTheConnectionWithoutSignal) {
  client.verbose(true);
  server_side().reset();
  ::testing::internal::CaptureStdout();
  // A send may succeed before the reset has been noticed, so the test keeps trying, for at most 20
  // rounds of 20 ms.
  for (int attempt = 0; attempt < 20 && client.connected(); ++attempt) {
    client.send("anyone there?");
    std::this_thread::sleep_for(milliseconds(20));
  }
  std::string log = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(client.connected());
  // Which of the two errors a send meets depends on when the reset arrives, so either is accepted.
  EXPECT_TRUE(log.find("send(): ConnectionResetError occurred\n") != std::string::npos ||
              log.find("send(): BrokenPipeError occurred\n") != std::string::npos)
      << log;
  EXPECT_EQ(client.recv(0.1), std::nullopt);
}

TEST(ClientUnconnected, EveryOperationIsHarmless) {
  TerselClient client;
  ASSERT_TRUE(client.init("127.0.0.1", free_port(), nullptr, true));
  ::testing::internal::CaptureStdout();
  client.send("nowhere");
  EXPECT_EQ(client.recv(0.1), std::nullopt);
  client.disconnect();
  client.term();
  // The three lines come from recv(), disconnect() and term(); send() without a connection logs
  // nothing.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "tersel clnt: recv(): socket is None\n"
            "tersel clnt: already disconnected from server\n"
            "tersel clnt: already disconnected from server\n");
  EXPECT_FALSE(client.connected());
}

// Goes through failures that do log when verbose: missing settings, a refused connection, and
// receiving or disconnecting without a connection.
TEST(ClientUnconnected, NotVerboseLogsNothing) {
  TerselClient client;
  ::testing::internal::CaptureStdout();
  client.init();
  client.init("127.0.0.1", free_port());
  client.connect();
  client.recv(0.05);
  client.disconnect();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// The client against the real line server.
TEST(ClientWithServer, CommandsAnswersAndShutdown) {
  int port = free_port();
  TerselServer server;
  // The "re=" prefix gives even the empty command an answer that is not empty, and shows that the
  // line went through the callback.
  ASSERT_TRUE(server.start("127.0.0.1", port, [&](const std::string& line, bool invalid) {
    server.send(invalid ? "invalid" : "re=" + line);
  }));
  TerselClient client;
  ASSERT_TRUE(client.init("127.0.0.1", port));
  ASSERT_TRUE(client.connect());
  for (const char* command : {"{\"cmd\": \"report\"}", "", "second"}) {
    client.send(command);
    EXPECT_EQ(client.recv(), std::string("re=") + command);
  }
  // The two directions differ: UTF-8 from the server arrives intact, while the same bytes sent to
  // the server mark the line as invalid.
  server.send("caf\xC3\xA9");
  EXPECT_EQ(client.recv(), "caf\xC3\xA9");
  client.send("caf\xC3\xA9");
  EXPECT_EQ(client.recv(), "invalid");

  // A disconnect leaves the server running, so the client can connect again; the shutdown below
  // ends it.
  client.disconnect();
  ASSERT_TRUE(client.connect());
  client.shutdown();
  EXPECT_TRUE(eventually([&] { return !server.is_running(); }));
  server.term();
}

}  // namespace
}  // namespace tersel
