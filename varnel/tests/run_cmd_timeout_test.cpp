/*
 * Checks how run_cmd_timeout reports a command and how it ends one that exceeds its limit: a
 * polite SIGTERM first, then a kill of the whole tree. RunCmdTimeout starts real shells and
 * sleeps, measures the time and looks up the pids they wrote to a file. MsysWatch instead supplies
 * invented process lists and follows the state kept in a SharedContainer from one watch to the
 * next. The remaining tests kill real processes along the MSYS2 path and check the order of
 * descendants in a fixed table.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fake_probe.h"
#include "process_tree.h"
#include "test_support/temp_dir.h"
#include "varnel.h"

namespace varnel {

// Reaches the stopping of a tree on MSYS2, which run_cmd_timeout cannot reach here.
struct VarnelTestAccess {
  static int kill_msys2_process_tree(const Varnel& v, const SharedContainer& c) {
    return v.kill_msys2_process_tree(c);
  }
};

namespace {

using ::testing::HasSubstr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

bool alive(pid_t pid) {
  auto entry = read_proc_entry(pid);
  // A zombie has ended but keeps its entry until its parent reaps it, so state Z counts as not
  // alive.
  return entry && entry->state != 'Z';
}

std::vector<pid_t> read_pids(const std::filesystem::path& file) {
  std::vector<pid_t> pids;
  std::ifstream in(file);
  // Extraction fails at once on a missing file, which gives an empty vector; callers therefore
  // check the number of pids as well.
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

std::string without_echo(const std::string& output) {
  std::string kept;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 can match only at the start, so this is a prefix test. getline has
    // removed the line end, which is put back here.
    if (line.rfind("  -- ", 0) != 0) kept += line + "\n";
  }
  return kept;
}

class RunCmdTimeout : public ::testing::Test {
 protected:
  RunCmdTimeout() : varnel(testing::FakeMachine{}.probe()) {
    EXPECT_EQ(varnel.init(), std::nullopt);
  }
  // Returns the rc and leaves the echo and the elapsed seconds in the fixture. The steady clock
  // keeps the measurement free of changes to the system time.
  int run(int timeout, const std::vector<std::string>& cmd) {
    CaptureStdout();
    auto begin = std::chrono::steady_clock::now();
    int rc = varnel.run_cmd_timeout(timeout, cmd);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    output = GetCapturedStdout();
    return rc;
  }
  Varnel varnel;
  std::string output;
  double seconds = 0;
};

TEST_F(RunCmdTimeout, CommandEndingByItselfReturnsItsStatus) {
  // run_cmd would answer 4 for the same command, status 3 plus one detection.
  EXPECT_EQ(run(5, {"sh", "-c", "echo Error: x; exit 3"}), 3);  // detections do not count
  EXPECT_EQ(output,
            "  -- @@>>@@ Exception detected: \"Error: x\"\n  -- Error: x\n"
            "[timeout] rc=3   process finished before timeout\n");
}

TEST_F(RunCmdTimeout, CommandThatCannotStart) {
  // run_cmd leaves rc at 0 when a command cannot start; the timed run answers -1, which sets this
  // case apart from the 0 of a timeout.
  EXPECT_EQ(run(5, {"varnel-no-such-program"}), -1);
  EXPECT_THAT(output, HasSubstr("  -- EXCP varnel.run_cmd: ENOENT: "));
  EXPECT_THAT(output, HasSubstr("[timeout] rc=-1  process failed to start\n"));
}

TEST_F(RunCmdTimeout, PoliteStopEndsACommandThatHonoursIt) {
  // The -15 in the output is the process's own end by SIGTERM. The call still returns 0, the same
  // as for a command that succeeded, so only the printed text tells the two apart.
  EXPECT_EQ(run(1, {"sleep", "10"}), 0);
  EXPECT_EQ(output,
            "\n[timeout] exceeded 1s, terminating process...\n"
            "[timeout] rc=-15 process terminated gracefully\n"
            "[timeout] rc=0   process ended due to timeout\n");
  EXPECT_LT(seconds, 5.0);  // far below the command's own 10 s
}

TEST_F(RunCmdTimeout, TreeIgnoringPoliteStopIsKilledWhole) {
  // An ignored signal stays ignored in child processes, even across exec, so one trap covers the
  // whole tree. The inner single quotes keep $$ and $! for the child shell; otherwise the outer
  // shell would put in its own values. Three pids are written: both shells and the sleep behind
  // the child shell. The outer shell's own sleep 10 writes none.
  const test_support::TempDir temp("varnel-tree");
  const auto pid_file = temp / "pids";
  // The started shell, its child shell and the grandchild sleep all ignore SIGTERM.
  std::string script = "trap '' TERM; echo $$ >> " + pid_file.string() + "; " +
                       "sh -c 'echo $$ >> " + pid_file.string() + "; sleep 10 & echo $! >> " +
                       pid_file.string() +
                       "; wait' & "
                       "sleep 10; wait";
  EXPECT_EQ(run(1, {"sh", "-c", script}), 0);
  // The shell may report its killed children ("  -- Killed") and may even end by itself
  // between the signals to its children and to itself, so its own status varies.
  EXPECT_THAT(
      without_echo(output),
      ::testing::MatchesRegex("\n\\[timeout\\] exceeded 1s, terminating process...\n"
                              "\\[timeout\\] process did not terminate, killing process...\n"
                              "\\[timeout\\] rc=-?[0-9]+ +process forcefully killed\n"
                              "\\[timeout\\] rc=0   process ended due to timeout\n"));
  EXPECT_LT(seconds, 5.0);
  std::printf("tree stopped after %.2f s\n", seconds);
  std::vector<pid_t> pids = read_pids(pid_file);
  EXPECT_EQ(pids.size(), 3u);
  // The killed orphans are gone once init has reaped them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  auto any_alive = [&] { return std::any_of(pids.begin(), pids.end(), alive); };
  // Polls every 5 ms for at most 5 s; the loop below then names each pid that is still alive.
  while (any_alive() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (pid_t pid : pids) EXPECT_FALSE(alive(pid)) << pid;
}

// A grandchild that leaves the tree (its parent exits, so nobody stops it) keeps the
// output pipe open for 30 s; the limit still holds, and the output before it is kept.
TEST_F(RunCmdTimeout, OrphanHoldingTheOutputOpenDoesNotStretchTheLimit) {
  const test_support::TempDir temp("varnel-orphan");
  const auto pid_file = temp / "pids";
  // The subshell ends once it has written the pid, which leaves sleep 30 without its parent but
  // with the inherited stdout. The final sleep 10 keeps the main shell running past the 1 s limit.
  std::string script = "echo before; (sleep 30 & echo $! > " + pid_file.string() + "); sleep 10";
  std::vector<std::string> lines;
  RunCmdOptions options;
  options.print_cb = [&](int, const std::string& line) { lines.push_back(line); };
  CaptureStdout();
  auto begin = std::chrono::steady_clock::now();
  int rc = varnel.run_cmd_timeout(1, {"sh", "-c", script}, options);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  output = GetCapturedStdout();
  std::vector<pid_t> orphan = read_pids(pid_file);
  // Has to come before the ASSERT checks, which leave the test on failure and would let the orphan
  // sleep on.
  for (pid_t pid : orphan) kill(pid, SIGKILL);

  EXPECT_EQ(rc, 0);
  ASSERT_EQ(orphan.size(), 1u);
  // The shell may live long enough to report its stopped "sleep 10" ("Terminated"),
  // depending on which member of the tree the stop reaches first.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "before");
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "Terminated");
  EXPECT_THAT(output, HasSubstr("[timeout] rc=0   process ended due to timeout\n"));
  // The limit, the watch's 0.3 s tick and the 1 s grace of the polite stop, with room.
  EXPECT_LT(seconds, 5.0) << "waited for the orphan";
}

TEST_F(RunCmdTimeout, DebugTimedNamesThePidsAndCommand) {
  varnel.set_debug({"timed"});
  // Of the three arguments, only the last one, "exit 0", is expected in the cmd text.
  run(5, {"sh", "-c", "exit 0"});
  EXPECT_THAT(output,
              ::testing::MatchesRegex("varnel.run_cmd_timeout: pids=\\[[0-9]+\\] cmd=\"exit 0\"\n"
                                      "\\[timeout\\] rc=0   process finished before timeout\n"));
}

class MsysWatch : public ::testing::Test {
 protected:
  MsysWatch() : varnel(testing::FakeMachine{}.probe()) {
    EXPECT_EQ(varnel.init(), std::nullopt);
    // The lambda returns the member's current value, so a test changes what the next watch sees by
    // assigning to processes.
    varnel.set_process_lister([this] { return processes; });
    container.pids = {100};
  }
  std::string watch() {
    CaptureStdout();
    std::string answer = varnel.msys_watch("NOTEPAD", container);
    output = GetCapturedStdout();
    return answer;
  }
  Varnel varnel;
  SharedContainer container;
  std::vector<ProcInfo> processes;
  std::string output;
};

TEST_F(MsysWatch, StateMovesForwardAndAnswersWithIt) {
  // The search ignores case and looks at the command text, so NOTEPAD finds 300 and 200. Entries
  // 150 and 120 contain the word too but are left out, and 110 has no text. Pid 100 was in the
  // container from the start and stays.
  processes = {{300, "notepad.exe", "C:\\Windows\\NOTEPAD.EXE a.txt"},
               {200, "bash.exe", "bash -c notepad a.txt"},
               {150, "conhost.exe", "conhost notepad"},  // passed over by name
               {120, "Code.exe", "code notepad"},
               {110, "other.exe", ""}};
  EXPECT_EQ(watch(), "cmd-running");
  EXPECT_EQ(container.pids, (std::vector<pid_t>{100, 200, 300}));  // ascending, each once
  EXPECT_EQ(watch(), "cmd-running");
  EXPECT_EQ(container.pids, (std::vector<pid_t>{100, 200, 300}));
  // No entry matches any more. Because a match was seen earlier, the answer is cmd-dead and not
  // cmd-not-found.
  processes = {{110, "other.exe", ""}};
  EXPECT_EQ(watch(), "cmd-dead");
  processes = {{200, "bash.exe", "notepad"}};
  EXPECT_EQ(watch(), "cmd-dead");  // never backwards
}

TEST_F(MsysWatch, NotFoundYetKeepsWaiting) {
  processes = {{110, "other.exe", "vim"}};
  EXPECT_EQ(watch(), "cmd-not-found");
  EXPECT_EQ(container.state, "cmd-not-found");
  EXPECT_EQ(container.pids, (std::vector<pid_t>{100}));
}

TEST_F(MsysWatch, DebugTimedLines) {
  varnel.set_debug({"timed"});
  processes = {{4242, "notepad.exe", "NotePad X"}};
  watch();
  EXPECT_EQ(output, "w:**4242  notepad.exe          notepad x\n");
  // Each watch captures afresh, so the w: line here was printed a second time. The state line is
  // new: the container already stood at cmd-running when this watch began.
  watch();
  EXPECT_EQ(output,
            "w:**4242  notepad.exe          notepad x\n"
            "varnel.check_timer_msys2: state:cmd-running shared:cmd-running\n");
}

TEST(Msys2Kill, KillsEveryListedProcessThatStillExists) {
  Varnel varnel(testing::FakeMachine{}.probe());
  ASSERT_EQ(varnel.init(), std::nullopt);
  varnel.ut_info("msys2");
  auto first =
      std::get<std::shared_ptr<Process>>(Process::start({"sleep", "10"}, ".", std::nullopt));
  auto second =
      std::get<std::shared_ptr<Process>>(Process::start({"sleep", "10"}, ".", std::nullopt));
  SharedContainer container;
  container.fill(first, {"c:/msys64/usr/bin/bash", "-c", "notepad"});
  container.pids.push_back(second->pid());
  // Linux does not hand out pids this high, so the number cannot hit a real process.
  container.pids.push_back(999999999);  // gone already: passed over
  CaptureStdout();
  EXPECT_EQ(VarnelTestAccess::kill_msys2_process_tree(varnel, container), 0);
  EXPECT_EQ(GetCapturedStdout(), "[timeout] MSYS2 detected...\n");
  // -SIGKILL shows that the kill ended the sleep; one that ran its full 10 s would give 0.
  EXPECT_EQ(first->wait(), -SIGKILL);
  EXPECT_EQ(second->wait(), -SIGKILL);
}

TEST(ProcessTree, DescendantsFollowTheirParents) {
  std::vector<ProcEntry> table = {{1, 0, 0, 'S', "init"},     {10, 1, 0, 'S', "root"},
                                  {11, 10, 0, 'S', "child"},  {12, 11, 0, 'S', "grandchild"},
                                  {13, 10, 0, 'S', "child2"}, {20, 1, 0, 'S', "other"}};
  // Root 10 itself is not in the result, nor is 20, which hangs under pid 1. That leaves 11, 12
  // and 13, with a parent required to stand before its child; 13 may stand anywhere.
  std::vector<pid_t> order;
  for (const ProcEntry& entry : descendants_of(10, table)) order.push_back(entry.pid);
  ASSERT_EQ(order.size(), 3u);
  auto position = [&](pid_t pid) {
    return std::find(order.begin(), order.end(), pid) - order.begin();
  };
  EXPECT_LT(position(11), position(12));
  EXPECT_NE(std::find(order.begin(), order.end(), 13), order.end());
}

}  // namespace
}  // namespace varnel
