/*
 * Checks path translation between POSIX and Windows forms, and the current-directory lookups, on
 * two simulated machines. The fixture builds both from a FakeMachine that differs only in its home
 * directory, then turns one into MSYS2 through ut_info and runs init on the other before each
 * test. Expected results therefore depend on the fake home, except where a test reads the real
 * account database or working directory.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include "fake_probe.h"
#include "test_support/temp_dir.h"
#include "varnel.h"

namespace varnel {
namespace {

class PathXlat : public ::testing::Test {
 protected:
  PathXlat() : linux_box(machine("/home/ann")), msys2_box(machine("C:\\Users\\ann")) {
    msys2_box.ut_info("msys2");
  }
  // The probe's functions hold copies of the fake's values, so the returned Varnel stays usable
  // after the local fake is gone.
  static Varnel machine(const std::string& home) {
    testing::FakeMachine fake;
    fake.home = home;
    return Varnel(fake.probe());
  }
  // The check sits here and not in the constructor because a fatal assertion needs a function
  // returning void; if it fails, the test body does not run.
  void SetUp() override { ASSERT_EQ(linux_box.init(), std::nullopt); }
  Varnel linux_box;
  Varnel msys2_box;
};

TEST_F(PathXlat, ToPosix) {
  EXPECT_EQ(msys2_box.xlat_to_posix("C:\\Users\\ann"), "/c/Users/ann");
  EXPECT_EQ(msys2_box.xlat_to_posix("C:/Users/ann"), "/c/Users/ann");
  EXPECT_EQ(linux_box.xlat_to_posix("C:\\Users\\ann"), "C:/Users/ann");
  // The flag asks for the drive form on a machine that is not MSYS2; without it, the line above
  // keeps "C:".
  EXPECT_EQ(linux_box.xlat_to_posix("C:\\Users\\ann", true), "/c/Users/ann");
  EXPECT_EQ(linux_box.xlat_to_posix("a///b"), "a//b");  // pairs from the left, no overlap
  EXPECT_EQ(linux_box.xlat_to_posix("a\\\\b"), "a/b");
  EXPECT_EQ(linux_box.xlat_to_posix("~/docs"), "/home/ann/docs");
  EXPECT_EQ(linux_box.xlat_to_posix(""), std::nullopt);
}

TEST_F(PathXlat, ToWin) {
  EXPECT_EQ(linux_box.xlat_to_win("/c/x", true), "C:\\x");
  EXPECT_EQ(linux_box.xlat_to_win("/c/x"), "\\c\\x");
  EXPECT_EQ(msys2_box.xlat_to_win("/c/Users/ann"), "C:\\Users\\ann");
  EXPECT_EQ(msys2_box.xlat_to_win("/cd/x"), "\\cd\\x");  // not a drive: two characters
  // A drive letter needs a slash after it, so "/c" alone is treated as an ordinary path.
  EXPECT_EQ(msys2_box.xlat_to_win("/c"), "\\c");
  EXPECT_EQ(linux_box.xlat_to_win("~", true), "\\home\\ann");
  EXPECT_EQ(linux_box.xlat_to_win(""), std::nullopt);
}

TEST_F(PathXlat, TildeOfAnotherUser) {
  const passwd* root = getpwnam("root");
  ASSERT_NE(root, nullptr);
  // The expected home comes from the account database because root's directory differs between
  // systems. An unknown user's tilde stays as written.
  EXPECT_EQ(linux_box.xlat_to_posix("~root/x"), std::string(root->pw_dir) + "/x");
  EXPECT_EQ(linux_box.xlat_to_posix("~varnel-no-such-user/x"), "~varnel-no-such-user/x");
}

TEST_F(PathXlat, DirToRelativeWritesHomeAsTilde) {
  EXPECT_EQ(linux_box.xlat_dir_to_relative("/home/ann/proj"), "~/proj");
  EXPECT_EQ(linux_box.xlat_dir_to_relative("/srv/proj\\sub"), "/srv/proj/sub");
  EXPECT_EQ(msys2_box.xlat_dir_to_relative("C:\\Users\\ann\\proj"), "~/proj");
  EXPECT_EQ(linux_box.xlat_dir_to_relative(""), std::nullopt);
  // Replacing the prefix "/" would turn "/srv/proj" into "~srv/proj", which names the home of a
  // user srv.
  Varnel rooted = machine("/");
  ASSERT_EQ(rooted.init(), std::nullopt);
  EXPECT_EQ(rooted.xlat_dir_to_relative("/srv/proj"),
            "/srv/proj");  // a home of "/" shortens nothing
}

TEST_F(PathXlat, CurrentDirectory) {
  // The working directory belongs to the whole process, so it is put back at the end; the checks
  // between are non-fatal and cannot skip that step.
  auto saved = std::filesystem::current_path();
  const test_support::TempDir temp("varnel-repo");
  const std::filesystem::path& dir = temp.path();
  std::filesystem::current_path(dir);
  // Read back from the system instead of compared with dir, since the temporary path may run
  // through a symbolic link.
  EXPECT_EQ(linux_box.curr_repo_dir(), std::filesystem::current_path().string());
  EXPECT_EQ(linux_box.curr_repo_name(), dir.filename().string());
  linux_box.ut_curr_dir = "/some/where";
  EXPECT_EQ(linux_box.curr_repo_dir(), "/some/where");
  EXPECT_EQ(linux_box.curr_repo_name(), dir.filename().string());  // always the real directory
  std::filesystem::current_path(saved);
}

}  // namespace
}  // namespace varnel
