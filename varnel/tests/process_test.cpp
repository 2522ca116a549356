/*
 * Starts real child programs and checks what comes back: output with stderr merged in, the exit
 * status, or a StartError when nothing could be started. Process::start gives a variant, so a test
 * reads either its StartError or the shared Process, which it then drains, signals or waits for.
 */
#include "process.h"

#include <gtest/gtest.h>

namespace varnel {
namespace {

TEST(Process, CapturesMergedOutputAndStatus) {
  auto result = capture_output({"sh", "-c", "echo out; echo err >&2; exit 3"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->output, "out\nerr\n");
  EXPECT_EQ(result->status, 3);
}

TEST(Process, MissingProgramAndDirectoryAreStartErrors) {
  auto missing = Process::start({"varnel-no-such-program"}, ".", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<StartError>(missing));
  EXPECT_EQ(std::get<StartError>(missing).kind, "ENOENT");
  EXPECT_EQ(std::get<StartError>(missing).text,
            "No such file or directory: 'varnel-no-such-program'");

  auto bad_dir = Process::start({"true"}, "/nonexistent/dir", std::nullopt);
  ASSERT_TRUE(std::holds_alternative<StartError>(bad_dir));
  EXPECT_EQ(std::get<StartError>(bad_dir).text, "No such file or directory: '/nonexistent/dir'");

  EXPECT_TRUE(std::holds_alternative<StartError>(Process::start({}, ".", std::nullopt)));
}

TEST(Process, SignalEndIsNegativeAndWaitForTimesOut) {
  auto started = Process::start({"sleep", "5"}, ".", std::nullopt);
  auto process = std::get<std::shared_ptr<Process>>(started);
  // 50 ms is far below the 5 s sleep, so nullopt means still running; the call must leave the
  // child alive for the signal sent next.
  EXPECT_EQ(process->wait_for(std::chrono::milliseconds(50)), std::nullopt);
  ::kill(process->pid(), SIGTERM);
  EXPECT_EQ(process->wait(), -SIGTERM);
  EXPECT_EQ(process->returncode(), -SIGTERM);
}

TEST(Process, EnvironmentAndWorkingDirectoryAreUsed) {
  auto started = Process::start({"sh", "-c", "echo $VARNEL_X; pwd"}, "/tmp",
                                Environment{{"VARNEL_X", "yes"}, {"PATH", "/usr/bin:/bin"}});
  auto process = std::get<std::shared_ptr<Process>>(started);
  std::string output;
  // read_some answers 0 at the end of the output, which ends the loop, so wait comes after the
  // output is drained.
  char buffer[256];
  while (std::size_t got = process->read_some(buffer, sizeof buffer)) output.append(buffer, got);
  EXPECT_EQ(process->wait(), 0);
  EXPECT_EQ(output, "yes\n/tmp\n");
}

}  // namespace
}  // namespace varnel
