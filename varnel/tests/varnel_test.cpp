/*
 * Checks how a Varnel works out the system it runs on and the names, directories and version text
 * that follow from it. Most tests fill a FakeMachine, pass its probe to a new Varnel and call
 * init(), which returns nullopt or an error text. The version is fetched at the first os_version()
 * call and kept, which version_queries makes countable, until ut_info() switches to another system
 * name. Others use the real shared instance, and the abort tests run in a child process because
 * the code under test exits.
 */
#include "varnel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fake_probe.h"
#include "test_support/temp_dir.h"
#include "varnel_meta.h"

namespace varnel {
namespace {

using testing::FakeMachine;

TEST(VarnelInstance, SameObjectFromTwoThreadsAndLaterCalls) {
  // Each thread writes its own slot and both are joined before the slots are read, so the test
  // itself has no data race.
  Varnel* seen[2] = {nullptr, nullptr};
  std::thread first([&] { seen[0] = &Varnel::instance(); });
  std::thread second([&] { seen[1] = &Varnel::instance(); });
  first.join();
  second.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0], &Varnel::instance());
}

TEST(VarnelInstance, ThisLinuxMachineIsUbuntuWithLsbVersion) {
  // This machine has no device-tree model file; every Linux counts as "ubuntu".
  const Varnel& v = Varnel::instance();
  if (std::filesystem::exists("/sys/firmware/devicetree/base/model")) GTEST_SKIP();
  EXPECT_EQ(v.os_name(), "ubuntu");
  // rfind with position 0 tests for the prefix, since the release differs between machines.
  EXPECT_EQ(v.os_version().rfind("Ubuntu ", 0), 0u) << v.os_version();
  EXPECT_EQ(v.root_dir(), "~");
  EXPECT_EQ(v.root_dir_msys2(), "~");
  EXPECT_FALSE(v.userid().empty());
  EXPECT_EQ(v.hostname().find(".local"), std::string::npos);
  EXPECT_FALSE(v.runtime_version().empty());
  EXPECT_EQ(v.os_valid(), (std::vector<std::string>{"ubuntu", "macos", "msys2", "psi", "rpi"}));
  EXPECT_FALSE(v.ut_mode());
  EXPECT_FALSE(v.ut_curr_dir.has_value());
}

TEST(VarnelIdentify, LinuxUsesLsbReleaseAndIdentityData) {
  FakeMachine machine;
  Varnel v(machine.probe());
  ASSERT_EQ(v.init(), std::nullopt);
  EXPECT_EQ(v.os_name(), "ubuntu");
  // The counter is shared with the probe, so it shows queries made through v. It stays 0 through
  // init() and os_name(), and the two version reads below raise it to 1, not 2.
  EXPECT_EQ(*machine.version_queries, 0) << "identification must not wait for lsb_release";
  EXPECT_EQ(v.os_version(), "Ubuntu 22.04 jammy");
  EXPECT_EQ(v.os_version(), "Ubuntu 22.04 jammy");
  EXPECT_EQ(*machine.version_queries, 1);
  EXPECT_EQ(v.userid(), "ann");
  EXPECT_EQ(v.hostname(), "build-box");
  EXPECT_EQ(v.root_dir(), "~");
}

TEST(VarnelIdentify, DeviceTreeModelFileMeansRpiWithoutLsbRelease) {
  const test_support::TempDir temp("varnel-model");
  const auto model = temp / "model";
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // init() looks for it. Its text plays no part in the result.
  std::ofstream(model) << "anything at all";
  FakeMachine machine;
  machine.devicetree_model_path = model.string();
  Varnel v(machine.probe());
  ASSERT_EQ(v.init(), std::nullopt);
  EXPECT_EQ(v.os_name(), "rpi");
  EXPECT_EQ(v.os_version(), "RPI Linux 6.1.0-test");
  EXPECT_EQ(v.root_dir(), "~");
  EXPECT_EQ(v.root_dir_msys2(), "~");
  EXPECT_EQ(*machine.version_queries, 0);
}

TEST(VarnelIdentify, Msys2HomeDirectoryForms) {
  FakeMachine machine;
  machine.platform = "win32";
  // PSModulePath alone would give "psi", as a later test shows; MSYSTEM takes precedence over it.
  machine.env = {{"MSYSTEM", "MINGW64"}, {"PSModulePath", "x"}};
  machine.kernel = {"Windows", "10", "DESK.local"};
  // One home gives two forms: C:\Users\ann becomes C:/Users/ann for root_dir, and root_dir_msys2
  // turns the drive into a lower-case first directory, /c/Users/ann.
  machine.home = "C:\\Users\\ann";
  Varnel v(machine.probe());
  ASSERT_EQ(v.init(), std::nullopt);
  EXPECT_EQ(v.os_name(), "msys2");
  EXPECT_EQ(v.os_version(), "win32 Windows 10");
  EXPECT_EQ(v.root_dir(), "C:/Users/ann");
  EXPECT_EQ(v.root_dir_msys2(), "/c/Users/ann");
  EXPECT_EQ(v.hostname(), "desk");
}

TEST(VarnelIdentify, MacosAskForProductVersion) {
  FakeMachine machine;
  machine.platform = "darwin";
  Varnel v(machine.probe());
  ASSERT_EQ(v.init(), std::nullopt);
  EXPECT_EQ(v.os_name(), "macos");
  EXPECT_EQ(*machine.version_queries, 0);
  EXPECT_EQ(v.os_version(), "macOS 13.1");
  EXPECT_EQ(*machine.version_queries, 1);
}

TEST(VarnelIdentify, VersionReadFromManyThreadsIsQueriedOnce) {
  FakeMachine machine;
  Varnel v(machine.probe());
  ASSERT_EQ(v.init(), std::nullopt);
  std::vector<std::string> seen(4);
  std::vector<std::thread> readers;
  // The threads keep references to the elements, so seen has its final size of four before the
  // first one starts.
  for (std::string& text : seen) readers.emplace_back([&v, &text] { text = v.os_version(); });
  for (std::thread& reader : readers) reader.join();
  for (const std::string& text : seen) EXPECT_EQ(text, "Ubuntu 22.04 jammy");
  EXPECT_EQ(*machine.version_queries, 1);
}

TEST(VarnelIdentify, UtInfoForgetsAVersionAlreadyRead) {
  FakeMachine machine;
  Varnel v(machine.probe());
  ASSERT_EQ(v.init(), std::nullopt);
  EXPECT_EQ(v.os_version(), "Ubuntu 22.04 jammy");
  v.ut_info("macos");
  EXPECT_EQ(v.os_version(), "macOS 13.1");
  v.ut_info("rpi");
  EXPECT_EQ(v.os_version(), "RPI Linux 6.1.0-test");
  // Ubuntu and macOS cost one query each. The rpi text is made from the kernel data and adds none,
  // so three different versions give 2.
  EXPECT_EQ(*machine.version_queries, 2);
}

TEST(VarnelIdentify, UnsupportedSystemsNameThePlatform) {
  struct Case {
    std::string platform;
    std::map<std::string, std::string> env;
    std::string os_name;
  };
  const Case cases[] = {
      {"win32", {{"PSModulePath", "x"}}, "psi"},
      {"win32", {{"POWERSHELL_DISTRIBUTION_CHANNEL", "x"}}, "psi"},
      {"win32", {}, "win-unknown"},
      {"freebsd14", {}, "unknown"},
  };
  for (const Case& c : cases) {
    FakeMachine machine;
    machine.platform = c.platform;
    machine.env = c.env;
    Varnel v(machine.probe());
    // The error quotes the platform, not the derived name, and os_name() is filled in even though
    // init() failed.
    EXPECT_EQ(v.init(), "Varnel.set_all_data: unrecognized OS: \"" + c.platform + "\"")
        << c.os_name;
    EXPECT_EQ(v.os_name(), c.os_name);
  }
}

TEST(VarnelIdentify, LsbReleaseOutputParsing) {
  struct Case {
    std::optional<std::string> output;
    std::string version;
  };
  // A field is a name, a colon and a tab. Release and Codename each fall back to "notset" on their
  // own, and the distributor is not used: the Debian output still gives "Ubuntu 12 bookworm".
  const Case cases[] = {
      {"No LSB modules are available.\nDistributor ID:\tDebian\nDescription:\tDebian GNU/Linux 12 "
       "(bookworm)\nRelease:\t12\nCodename:\tbookworm\n",
       "Ubuntu 12 bookworm"},
      {"Release:\t24.04\nCodename:\tnoble", "Ubuntu 24.04 noble"},
      {"Codename:\tnoble\n", "Ubuntu notset noble"},
      {"Release: 24.04\nCodename noble\n", "Ubuntu notset notset"},  // no tab: not a field
      {"Release:\t1\nRelease:\t2\n", "Ubuntu 2 notset"},             // later line wins
      {"", "Ubuntu notset notset"},
      {std::nullopt, "Ubuntu notset notset"},  // lsb_release missing
  };
  for (const Case& c : cases) {
    FakeMachine machine;
    machine.lsb_output = c.output;
    Varnel v(machine.probe());
    ASSERT_EQ(v.init(), std::nullopt);
    EXPECT_EQ(v.os_version(), c.version) << c.output.value_or("(missing)");
  }
}

TEST(VarnelIdentify, HostnameLowerCasedWithLocalRemovedAnywhere) {
  EXPECT_EQ(normalize_hostname("Build-Box.local"), "build-box");
  // ".local" is cut out of the middle as well, so my.localhost becomes myhost. The next case loses
  // it twice, whatever its case.
  EXPECT_EQ(normalize_hostname("my.localhost"), "myhost");
  EXPECT_EQ(normalize_hostname("A.LOCAL.Local"), "a");
  EXPECT_EQ(normalize_hostname("plain"), "plain");
}

TEST(VarnelUtMode, FixedVersionsWithoutSystemQueries) {
  FakeMachine machine;
  Varnel v(machine.probe());
  // Set before init(). The expected 24.04 noble differs from the 22.04 jammy that the fake machine
  // reports, so a version taken from the machine would be noticed.
  v.set_ut_mode(true);
  ASSERT_EQ(v.init(), std::nullopt);
  EXPECT_EQ(v.os_version(), "Ubuntu 24.04 noble");
  v.ut_info("macos");
  EXPECT_EQ(v.os_name(), "macos");
  EXPECT_EQ(v.os_version(), "macOS 14.5");
  v.ut_info("ubuntu");
  EXPECT_EQ(v.os_version(), "Ubuntu 24.04 noble");
  EXPECT_EQ(*machine.version_queries, 0);
}

TEST(VarnelUtMode, UtInfoRederivesIdentityData) {
  FakeMachine machine;
  // On ubuntu both directories are "~" and this home does not show. Switching to msys2 derives
  // them from it, while the version combines a fixed "win32" with the fake Linux kernel data.
  machine.home = "D:\\home\\bob";
  Varnel v(machine.probe());
  ASSERT_EQ(v.init(), std::nullopt);
  v.ut_info("msys2");
  EXPECT_EQ(v.os_version(), "win32 Linux 6.1.0-test");
  EXPECT_EQ(v.root_dir(), "D:/home/bob");
  EXPECT_EQ(v.root_dir_msys2(), "/d/home/bob");
  v.ut_info("rpi");
  EXPECT_EQ(v.os_version(), "RPI Linux 6.1.0-test");
  EXPECT_EQ(v.root_dir_msys2(), "~");
}

class VarnelAbort : public ::testing::Test {
 protected:
  // The threadsafe style runs the test binary again for the child instead of continuing from a
  // bare fork, which matters in a program whose other tests start threads.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(VarnelAbort, UtInfoWithUnsupportedNameAbortsNamingThePlatform) {
  FakeMachine machine;
  // The platform stays "linux" here, so the abort message names that and not the "psi" passed to
  // ut_info.
  Varnel v(machine.probe());
  ASSERT_EQ(v.init(), std::nullopt);
  // Standard output goes to standard error so that the death test can see it.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        v.ut_info("psi");
      },
      ::testing::ExitedWithCode(1), "\n\nABRT Varnel.set_all_data: unrecognized OS: \"linux\"\n$");
}

TEST_F(VarnelAbort, DefaultMessageAfterPendingOutput) {
  // "pending" has no line end and may still sit in the stdout buffer; the pattern requires it to
  // come out before the abort message.
  EXPECT_EXIT(
      {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        std::printf("pending");
        Varnel::instance().abort();
      },
      ::testing::ExitedWithCode(1), "pending\nABRT abort occurred, exiting\n$");
}

TEST(VarnelFlush, StdoutFlushDeliversBufferedOutput) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // Empties the buffer while stdout is still the real one; earlier text would otherwise end up in
  // the pipe and spoil the comparison.
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  dup2(ends[1], STDOUT_FILENO);
  std::fputs("buffered", stdout);  // a pipe makes stdout fully buffered
  Varnel::instance().stdout_flush();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  // With stdout restored above, this closes the last write end. If nothing was flushed, read then
  // returns 0 instead of blocking forever.
  close(ends[1]);
  char buffer[32] = {};
  ssize_t got = read(ends[0], buffer, sizeof buffer - 1);
  close(ends[0]);
  EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), "buffered");
}

}  // namespace
}  // namespace varnel

namespace varnel {
namespace {

// A class whose identification fails: the keeper must publish it before aborting, so
// that code run by the abort (exit hooks) gets the same instance without deadlock.
struct Unsupported {
  static inline int constructed = 0;
  Unsupported() { ++constructed; }
  std::optional<std::string> init() { return "cannot serve"; }
  [[noreturn]] void abort(const std::string& msg) const {
    // This runs while the outer instance() call is still in progress. The inner call has to find
    // the published object: same=1 shows it is this one, constructed=1 that no second one was
    // built.
    bool same = &VarnelMeta<Unsupported>::instance() == this;
    std::fprintf(stderr, "%s same=%d constructed=%d\n", msg.c_str(), same, constructed);
    std::exit(1);
  }
};

TEST_F(VarnelAbort, FailedInitAbortsAfterPublishingTheInstance) {
  EXPECT_EXIT(VarnelMeta<Unsupported>::instance(), ::testing::ExitedWithCode(1),
              "cannot serve same=1 constructed=1");
}

}  // namespace
}  // namespace varnel
