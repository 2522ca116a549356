// Log lines reach a VorlecLogger's info() when one is set, and standard output only without one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "loopback.h"
#include "tersel_client.h"
#include "tersel_server.h"
#include "vorlec_logger/logger.h"

namespace tersel {
namespace {

using namespace tersel::testing;

// A logger that keeps its rendered lines for the test; loggers are never deleted.
vorlec::VorlecLogger* recording_logger() {
  return new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");
}

// Compares line ends only, so whatever the logger puts before the text does not matter.
bool has_line_ending(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.ends_with(text); });
}

TEST(TerselLogger, ServerLinesGoToTheLoggerFromBothThreads) {
  auto* logger = recording_logger();
  int port = free_port();
  TerselServer server;
  // The logger and verbose are set before start(), so that the lines start() writes are recorded
  // too.
  server.logger(logger);
  server.verbose(true);
  ::testing::internal::CaptureStdout();
  // Fails for want of a callback, which produces the ERR line, but keeps the address and port. The
  // next start() therefore passes only the callback.
  EXPECT_FALSE(server.start("127.0.0.1", port));
  ASSERT_TRUE(server.start(std::nullopt, std::nullopt, [](const std::string&, bool) {}));
  auto client = RawConnection::to_port(port);
  client.write("ping\n");
  EXPECT_EQ(client.read_line(), "pong");
  // Ends the runner before the lines are read, so that what it logged is there to be found.
  server.term();
  // Empty output shows that no line went around the logger.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  auto lines = logger->ut_lines();
  for (const char* text : {"tersel srvr: start", "tersel srvr: ERR  callback is not set",
                           "tersel srvr: thread started running", "tersel srvr: rx: ping",
                           "tersel srvr: tx: pong", "tersel srvr: terminate"})
    EXPECT_TRUE(has_line_ending(lines, text)) << text;
}

TEST(TerselLogger, ClientLinesGoToTheLoggerOnlyWhenVerbose) {
  auto* logger = recording_logger();
  int port = free_port();
  TerselClient client;
  ::testing::internal::CaptureStdout();
  client.init("127.0.0.1", port, logger, false);
  // Nothing listens on the port, so this connect fails, silently while verbose is off. The same
  // failure is repeated below with verbose on and must then be logged.
  client.connect();
  EXPECT_TRUE(logger->ut_lines().empty());
  client.verbose(true);
  client.connect();
  // There is no connection to end, which is what the "already disconnected" line reports.
  client.term();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  auto lines = logger->ut_lines();
  EXPECT_TRUE(has_line_ending(
      lines, "tersel clnt: ERR connection failed on 127.0.0.1:" + std::to_string(port)));
  EXPECT_TRUE(has_line_ending(lines, "tersel clnt: already disconnected from server"));
}

}  // namespace
}  // namespace tersel
