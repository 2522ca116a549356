// What the exit hooks do at process end, checked on a helper program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>

#include "test_support.h"

namespace vorlec {
namespace {

struct RunResult {
  int status = -1;
  std::string out;
};

// Runs the helper through the shell and collects its standard output. Status stays -1 when the
// pipe cannot be opened or the helper did not exit normally, so neither can pass for a real exit
// status.
RunResult run_helper(const std::string& args) {
  RunResult result;
  const std::string command = std::string(VORLEC_EXIT_HELPER) + " " + args;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  // Reads to the end of output before pclose waits, since a helper facing a full pipe could not
  // finish.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) result.out.append(buf, n);
  const int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

TEST(ExitHooks, HundredThousandLinesFromTwoThreadsAreWrittenOnceInOrder) {
  const test_support::TempDir dir("vorlec-exit");
  const std::string path = (dir / "threads.log").string();
  ASSERT_EQ(run_helper("threads " + path).status, 0);
  const auto lines = testing::read_lines(path);
  const std::regex dts_line(R"( {10}DTS  \d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3})");
  const std::regex ok_line(R"(\d\d:\d\d\.\d{3} OK   ([AB]) (\d+))");
  // Lines of A and B may interleave freely, but each thread's numbers must rise by one from 0; a
  // lost, repeated or swapped line breaks its own counter.
  int next[2] = {0, 0};
  int dts_lines = 0;
  for (const auto& line : lines) {
    std::smatch m;
    if (std::regex_match(line, dts_line)) {
      ++dts_lines;
      continue;
    }
    ASSERT_TRUE(std::regex_match(line, m, ok_line)) << "not a whole line: " << line;
    int& expected = next[m[1] == "A" ? 0 : 1];
    ASSERT_EQ(std::stoi(m[2]), expected) << line;
    ++expected;
  }
  EXPECT_EQ(next[0], 50000);
  EXPECT_EQ(next[1], 50000);
  EXPECT_EQ(dts_lines, 1);
  EXPECT_TRUE(std::regex_match(lines.at(0), dts_line));
}

TEST(ExitHooks, MostRecentlyMadeLoggerWritesFirst) {
  const RunResult run = run_helper("order");
  ASSERT_EQ(run.status, 0);
  const auto second = run.out.find("OK   from second");
  const auto first = run.out.find("OK   from first");
  ASSERT_NE(second, std::string::npos) << run.out;
  ASSERT_NE(first, std::string::npos) << run.out;
  // The helper logs to first before second, so the reversed output comes from the exit order.
  EXPECT_LT(second, first) << run.out;
}

TEST(ExitHooks, AbortEndsWithStatusOneAfterWritingQueuedLines) {
  const RunResult run = run_helper("abort");
  // The helper's own function would return 0; status 1 shows that set_max_dots(0) ended the
  // process.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "BUG abort max_dots must be greater than 0\nOK   queued\n");
}

}  // namespace
}  // namespace vorlec
