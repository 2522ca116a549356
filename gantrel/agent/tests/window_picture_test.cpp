// The agent's "picture" command against a real Tk window under Xvfb: the file is a PNG of
// the window's size (menu bar included), and every case that cannot work is refused with
// a reason. Only the PNG header is checked, not the pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gantrel_tk.h"
#include "test_support/temp_dir.h"
#include "tk_gui_test.h"

namespace {

using gantrel::GantrelTk;
using Json = GantrelTk::Json;
using tk::Widget;

struct PngHeader {
  bool valid = false;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Combines four bytes with the most significant first, as PNG stores its numbers. The bytes 0, 0,
// 1, 64 give 1 * 256 + 64 = 320. The first three are widened before the shift, so a high byte of
// 128 or more stays unsigned.
uint32_t big_endian(const unsigned char* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The signature and the IHDR chunk, which PNG requires first.
PngHeader read_png_header(const std::filesystem::path& path) {
  // 24 bytes reach just past the two sizes: 8 of signature, 4 of chunk length, 4 of chunk type
  // (from offset 12), then width (from 16) and height (from 20).
  unsigned char bytes[24] = {};
  std::ifstream in(path, std::ios::binary);
  // A missing file and one shorter than 24 bytes both fail here, and the caller sees valid ==
  // false.
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return {};
  static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(signature, signature + 8, bytes)) return {};
  if (std::string(reinterpret_cast<char*>(bytes + 12), 4) != "IHDR") return {};
  return PngHeader{true, big_endian(bytes + 16), big_endian(bytes + 20)};
}

// Calls the agent's picture method directly on the test's own thread, so no port or client takes
// part. Each test gets a main window asked to be 320x200 and an empty place for its files.
class PictureTest : public tk::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    interp->call({"wm", "geometry", ".", "320x200+30+40"});
    agent.set_window(Widget::root());
    temp = std::make_unique<test_support::TempDir>("picture-test");
    dir = temp->path();
  }
  void TearDown() override {
    temp.reset();
    GuiTest::TearDown();
  }

  // Waits for the width as well as for visibility, because the requested geometry takes effect
  // only while events are processed. Tests that compare sizes depend on this.
  void show() {
    interp->update();
    ASSERT_TRUE(wait_for([&] {
      return interp->call({"winfo", "viewable", "."}) == "1" &&
             interp->call({"winfo", "width", "."}) == "320";
    }));
  }

  Json picture(const Json& path) { return agent.picture(Json{{"cmd", "picture"}, {"path", path}}); }

  GantrelTk agent;
  std::unique_ptr<test_support::TempDir> temp;
  std::filesystem::path dir;
};

TEST_F(PictureTest, WritesAPngOfTheWindowsSize) {
  Widget::create("label", Widget::root(), {"-text", "Hello"}).pack();
  show();
  std::string file = (dir / "window.png").string();
  Json answer = picture(file);
  // The whole object is compared, so an additional or missing member fails the test too.
  EXPECT_EQ(
      answer,
      (Json{
          {"rsp", "picture"}, {"value", "ack"}, {"path", file}, {"width", 320}, {"height", 200}}));
  PngHeader header = read_png_header(file);
  ASSERT_TRUE(header.valid) << "not a PNG: " << file;
  EXPECT_EQ(header.width, 320u);
  EXPECT_EQ(header.height, 200u);
}

TEST_F(PictureTest, TheMenuBarIsPartOfThePicture) {
  Widget bar = Widget::create("menu", Widget::root());
  bar.call({"add", "command", "-label", "File"});
  interp->call({".", "configure", "-menu", bar.path()});
  show();
  // Tk shows a clone of the menu bar above the window's own area.
  int bar_height = 0;
  // Tk puts a '#' in the name of a menu's clone, which tells it from the other children. A Tk
  // window is one pixel high until it is laid out, hence the wait for more than 1.
  ASSERT_TRUE(wait_for([&] {
    for (const std::string& child : interp->call_list({"winfo", "children", "."}))
      if (child.find('#') != std::string::npos)
        bar_height = std::stoi(interp->call({"winfo", "height", child}));
    return bar_height > 1;
  }));
  std::string file = (dir / "menu.png").string();
  Json answer = picture(file);
  ASSERT_EQ(answer["value"], "ack") << answer.dump();
  PngHeader header = read_png_header(file);
  ASSERT_TRUE(header.valid);
  EXPECT_EQ(header.width, 320u);
  // The geometry's 200 covers only the area below the menu bar. With a bar 25 pixels high, the
  // picture must be 225 high.
  EXPECT_EQ(header.height, 200u + static_cast<uint32_t>(bar_height));
  EXPECT_EQ(answer["height"], header.height);
}

TEST_F(PictureTest, RefusesWithAReasonWhenNoPictureCanBeWritten) {
  show();
  struct Case {
    Json path;
    std::string reason_start;
  };
  const std::string unwritable = (dir / "no-such-dir" / "x.png").string();
  const Case cases[] = {
      {Json(), "member path is missing"},
      {Json(42), "member path is not a file path"},
      {Json(""), "member path is not a file path"},
      {Json(unwritable), "cannot write " + unwritable + ": "},
      {Json(dir.string()), "cannot write " + dir.string() + ": "},  // a directory
  };
  for (const Case& c : cases) {
    // A null path in the table stands for a command without the member, which has its own reason.
    Json cmd{{"cmd", "picture"}};
    if (!c.path.is_null()) cmd["path"] = c.path;
    Json answer = agent.picture(cmd);
    EXPECT_EQ(answer["rsp"], "picture");
    EXPECT_EQ(answer["value"], "nak") << c.path.dump();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The text after "cannot write ...: " comes from Tk and is left open.
    EXPECT_EQ(answer.value("reason", "").rfind(c.reason_start, 0), 0u)
        << c.path.dump() << ": " << answer.dump();
  }
  EXPECT_FALSE(std::filesystem::exists(unwritable));
}

TEST_F(PictureTest, RefusesAWindowThatIsNotShown) {
  std::string file = (dir / "hidden.png").string();
  interp->call({"wm", "withdraw", "."});
  interp->update();
  EXPECT_EQ(
      picture(file),
      (Json{{"rsp", "picture"}, {"value", "nak"}, {"reason", "window . is not on the screen"}}));
  // An empty widget clears the recorded window. The main window is still withdrawn here, so the
  // expected reason also shows that a missing record is reported before visibility.
  agent.set_window(Widget());
  EXPECT_EQ(picture(file),
            (Json{{"rsp", "picture"}, {"value", "nak"}, {"reason", "no window is recorded"}}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
