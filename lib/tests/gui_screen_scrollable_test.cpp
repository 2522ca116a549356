// The scrollable frame: canvas size rule, scroll region, wheel binding and names.
#include <gtest/gtest.h>

#include <memory>

#include "gantrel_tk.h"
#include "mvc_view/frame_scrollable.h"
#include "svc.h"
#include "tk_gui_test.h"

namespace ordinex {
namespace {

// Puts content of a chosen size into a scrollable frame, lets Tk lay it out, and reads back the
// canvas options and the scroll position. Sizes are read only after an update, since the canvas
// follows its content through layout. The wheel is bound on Tk's "all" tag, which the whole
// interpreter shares, so some tests destroy a frame or add a second one and look at that binding
// again. Messages reaching the interpreter's error sink are collected, so a test can require that
// there were none.
class ScrollableTest : public tk::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // An explicit geometry keeps the main window from resizing to fit its content.
    interp->call({"wm", "geometry", ".", "900x800+0+0"});
    interp->set_error_sink([this](const std::string& msg) { errors.push_back(msg); });
    scroll = std::make_unique<FrameScrollable>(tk::Widget::root());
    scroll->pack();
  }
  // Puts a frame of the given size into the scrolled frame and lets Tk lay it out.
  void content(int width, int height) {
    auto box = tk::Widget::create("frame", scroll->scrolled_frame(),
                                  {"-width", std::to_string(width), "-height", std::to_string(height)});
    box.grid();
    interp->update();
  }
  int canvas_option(const char* option) { return std::stoi(scroll->canvas().cget(option)); }
  // yview gives two fractions, the top and bottom of the visible part; the top one is 0.0 when
  // scrolled fully up.
  double view_top() { return std::stod(interp->call_list({scroll->canvas().path(), "yview"}).at(0)); }
  void wheel(const std::string& path, int delta) {
    interp->call({"event", "generate", path, "<MouseWheel>", "-delta", std::to_string(delta)});
    interp->update();
  }

  std::unique_ptr<FrameScrollable> scroll;
  std::vector<std::string> errors;
};

TEST_F(ScrollableTest, CanvasFollowsSmallContent) {
  content(500, 300);
  EXPECT_EQ(canvas_option("-height"), 300);
  EXPECT_EQ(canvas_option("-width"), 500);
}

TEST_F(ScrollableTest, TallContentStopsAt651AndScrollsOverAll) {
  content(400, 800);
  EXPECT_EQ(canvas_option("-height"), 651);
  // concat hands the option's text back as a list result, which call_list splits into x1, y1, x2,
  // y2. The region's height is therefore box[3] - box[1], the full 800 although the canvas stops
  // at 651.
  auto box = interp->call_list({"concat", scroll->canvas().cget("-scrollregion")});
  ASSERT_EQ(box.size(), 4u);
  EXPECT_EQ(std::stoi(box[3]) - std::stoi(box[1]), 800);
}

TEST_F(ScrollableTest, WideContentStopsAtViewWidth) {
  content(900, 100);
  EXPECT_EQ(canvas_option("-width"), 750);
}

TEST_F(ScrollableTest, WheelScrollsWholeNotchesFromAnyWidget) {
  content(400, 3000);
  auto other = tk::Widget::create("label", tk::Widget::root(), {"-text", "elsewhere"});
  other.pack();
  // Starting five units down leaves room to move up; at the very top an upward wheel would change
  // nothing.
  interp->call({scroll->canvas().path(), "yview", "scroll", "5", "units"});
  interp->update();
  const double start = view_top();
  ASSERT_GT(start, 0.0);

  // A notch is 120, so 60 holds no whole notch and the view stays put, while 240 further down
  // holds two and moves twice the distance of one.
  wheel(other.path(), 60);  // less than a notch
  EXPECT_DOUBLE_EQ(view_top(), start);
  wheel(other.path(), 120);  // one unit up
  const double up = view_top();
  EXPECT_LT(up, start);
  wheel(scroll->canvas().path(), -120);  // one unit down again
  EXPECT_NEAR(view_top(), start, 1e-3);  // Tk reports the fractions rounded
  wheel(scroll->canvas().path(), 240);  // two units up
  EXPECT_NEAR(start - view_top(), 2 * (start - up), 1e-3);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ScrollableTest, WheelAfterDestructionDoesNothing) {
  content(400, 3000);
  scroll.reset();
  wheel(".", 120);
  // A binding on "all" does not go away with a widget, so the frame has to remove it itself; an
  // empty answer means no script is bound.
  EXPECT_EQ(interp->call({"bind", "all", "<MouseWheel>"}), "");
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(ScrollableTest, LatestFrameTakesTheWheel) {
  content(400, 3000);
  auto second = std::make_unique<FrameScrollable>(tk::Widget::root());
  second->pack();
  auto box = tk::Widget::create("frame", second->scrolled_frame(), {"-width", "100", "-height", "3000"});
  box.grid();
  interp->update();
  // Both views start halfway down, so either could move up; only the newer frame's view may.
  interp->call({second->canvas().path(), "yview", "moveto", "0.5"});
  interp->call({scroll->canvas().path(), "yview", "moveto", "0.5"});
  interp->update();
  const double first_top = view_top();
  wheel(".", 120);
  EXPECT_DOUBLE_EQ(view_top(), first_top);
  EXPECT_LT(std::stod(interp->call_list({second->canvas().path(), "yview"}).at(0)), 0.5);
  // Destroying the older frame leaves the newer one's binding in place.
  scroll.reset();
  EXPECT_NE(interp->call({"bind", "all", "<MouseWheel>"}), "");
}

TEST_F(ScrollableTest, WidgetsCarryTheirAutomationNames) {
  gantrel::GantrelTk agent;
  agent.set_window(tk::Widget::root());
  // The agent is set before the frame is built so that the names can reach it, and the frame is
  // destroyed before the pointer is cleared.
  svc::gantrel = &agent;
  auto named = std::make_unique<FrameScrollable>(tk::Widget::root());
  EXPECT_EQ(agent.name_of(named->path()), "scroll");
  EXPECT_EQ(agent.name_of(named->canvas().path()), "scroll-canvas");
  EXPECT_EQ(agent.name_of(named->scrolled_frame().path()), "scroll-frame");
  named.reset();
  svc::gantrel = nullptr;
}

}  // namespace
}  // namespace ordinex
