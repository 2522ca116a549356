// The test driver's waiting and window picture against the real program: wait_for sees
// the main screen's file label, and "picture" writes a PNG as wide as the window, holding
// at least the part of the window's own area that is on the screen. A second program in
// verification mode cannot listen beside the first and ends at once, saying why.
#include <algorithm>
#include <cstdint>
#include <fstream>

#include "support/e2e_test.h"
#include "test_support/read_file.h"

namespace ordinex::e2e {
namespace {

uint32_t big_endian(const unsigned char* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

class AutomationJourney : public E2eTest {};

TEST_F(AutomationJourney, WaitForAndPictureOfTheWindow) {
  gantrel::NodeResult label =
      harness.wait_for(main_path("curr_file"), gantrel::WaitCondition::exists());
  ASSERT_TRUE(label.ok()) << label.failure().to_json().dump();
  const Json& root = (*harness.content())[0]["coordinates"];
  const int width = root["x2"].get<int>() - root["x1"].get<int>();
  // The window may start above the screen's top edge (a stored position): only the part
  // on the screen is in the picture.
  const int visible_height = root["y2"].get<int>() - std::max(0, root["y1"].get<int>());

  const std::filesystem::path file = base_dir() / "shot.png";
  EXPECT_FALSE(harness.picture(file.string()).failed());
  Json shot = harness.send_recv({{"cmd", "picture"}, {"path", file.string()}});
  ASSERT_EQ(shot.value("value", ""), "ack") << shot.dump();
  unsigned char header[24] = {};
  ASSERT_TRUE(std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(header), 24));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 12), 4), "IHDR");
  EXPECT_EQ(big_endian(header + 16), static_cast<uint32_t>(width));
  EXPECT_EQ(big_endian(header + 16), shot["width"].get<uint32_t>());
  EXPECT_EQ(big_endian(header + 20), shot["height"].get<uint32_t>());
  EXPECT_GE(big_endian(header + 20), static_cast<uint32_t>(visible_height));

  gantrel::AckNak refused = harness.picture((base_dir() / "none" / "x.png").string());
  EXPECT_EQ(refused.value, "nak");
  EXPECT_NE(refused.reason.value_or("").find("cannot write"), std::string::npos)
      << refused.to_json().dump();
  EXPECT_TRUE(program.running());
}

// The first program holds the automation port; a driver must not be left talking to it
// while believing it drives the second. The second ends with status 1 and one line on
// standard error, as a program without a display does, and the first runs on.
TEST_F(AutomationJourney, ASecondProgramInVerificationModeEndsWithOneLineAndStatus1) {
  test_support::TempDir second_dir("ordinex-e2e-second");
  gantrel::LaunchedProgram second;
  const gantrel::AckNak started =
      second.start(ORDINEX_BIN, second_dir.path(), {}, "stdout.txt", "stderr.txt");
  ASSERT_FALSE(started.failed()) << started.reason.value_or("");
  EXPECT_EQ(second.wait_exit(std::chrono::seconds(15)), 1);
  EXPECT_EQ(test_support::read_file(second.error_file()),
            "ordinex: verification mode: cannot listen on 127.0.0.1:5001: Address already in "
            "use\n");
  EXPECT_TRUE(program.running());
  EXPECT_TRUE(harness.wait_for(main_path("curr_file"), gantrel::WaitCondition::exists()).ok());
}

}  // namespace
}  // namespace ordinex::e2e
