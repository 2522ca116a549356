// The test driver's waiting and window picture against the real program: wait_for sees
// the main screen's file label, and "picture" writes a PNG as wide as the window, with the
// menu bar above the window's own area.
#include "support/e2e_test.h"

#include <cstdint>
#include <fstream>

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
  const int height = root["y2"].get<int>() - root["y1"].get<int>();

  const std::filesystem::path file = program.base_dir() / "shot.png";
  gantrel::AckNak shot = harness.picture(file.string());
  ASSERT_FALSE(shot.failed()) << shot.to_json().dump();
  unsigned char header[24] = {};
  ASSERT_TRUE(std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(header), 24));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 12), 4), "IHDR");
  EXPECT_EQ(big_endian(header + 16), static_cast<uint32_t>(width));
  EXPECT_GT(big_endian(header + 20), static_cast<uint32_t>(height));  // the menu bar on top

  gantrel::AckNak refused = harness.picture((program.base_dir() / "none" / "x.png").string());
  EXPECT_EQ(refused.value, "nak");
  EXPECT_NE(refused.reason.value_or("").find("cannot write"), std::string::npos)
      << refused.to_json().dump();
  EXPECT_TRUE(program.running());
}

}  // namespace
}  // namespace ordinex::e2e
