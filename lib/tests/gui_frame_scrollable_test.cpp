// Scrolling of the long lists: the rows in view of a RowScroller, its wheel and key
// bindings (on its own bind tag, never application-wide), and the compare screen's
// FrameScrollable with its viewport, sheet and horizontal scrolling.
#include <gtest/gtest.h>

#include <memory>

#include "mvc_view/frame_scrollable.h"
#include "support/recording_host.h"
#include "tk_gui_test.h"

namespace ordinex {
namespace {

// Sends wheel, key and scroll bar input to a list of 100 rows, each 20 pixels high, and reads back
// the first row in view or the sideways offset. The fixture fixes the window size and lets Tk
// finish the layout before a test starts, because the number of rows that fit comes from the real
// height of the viewport. Widgets created by a test must be handed to the scroller before events
// on them can move the list.
class ScrollableTest : public tk::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    interp->call({"wm", "geometry", ".", "900x800+0+0"});
    // Errors raised inside event bindings do not come back through the call that generated the
    // event, so they are collected here for a test to check.
    interp->set_error_sink([this](const std::string& msg) { errors.push_back(msg); });
    scroll = std::make_unique<FrameScrollable>(tk::Widget::root(), names);
    scroll->pack({"-fill", "both", "-expand", "1"});
    scroll->rows().set_layout([this] { ++layouts; });
    // The arguments are the row count, the row height, the sheet width and the largest width the
    // viewport asks for.
    scroll->set_content(100, 20, 500, 700);
    interp->update();
  }
  void event(const tk::Widget& w, const std::string& sequence) {
    interp->call({"event", "generate", w.path(), sequence});
    interp->update();
  }
  RowScroller& rows() { return scroll->rows(); }

  // Declared before the frame that is built with it, so it is destroyed after that frame.
  testing::RecordingNames names;
  std::unique_ptr<FrameScrollable> scroll;
  std::vector<std::string> errors;
  int layouts = 0;
};

TEST_F(ScrollableTest, ShowsOnlyTheRowsThatFitAndAsksForAtMost651Pixels) {
  // All rows would need 100 x 20 = 2000 pixels, so the limit applies; three rows below ask for
  // just 60.
  EXPECT_EQ(std::stoi(scroll->viewport().cget("-height")), 651);
  EXPECT_EQ(rows().count(), 100);
  // The division drops a partial row: a viewport 651 pixels high holds 32 rows, with 11 pixels
  // left over.
  EXPECT_EQ(rows().capacity(), scroll->viewport().winfo_int("height") / 20);
  EXPECT_EQ(rows().shown(), rows().capacity());
  // The sheet never grows with the number of rows: only the rows in view.
  EXPECT_LE(scroll->scrolled_frame().winfo_int("height"), scroll->viewport().winfo_int("height"));
  scroll->set_content(3, 20, 500, 700);
  EXPECT_EQ(std::stoi(scroll->viewport().cget("-height")), 60);
}

TEST_F(ScrollableTest, WheelNotchesOnTheTaggedWidgetsScrollThreeRows) {
  auto row_widget = tk::Widget::create("label", scroll->scrolled_frame(), {"-text", "row"});
  row_widget.place({"-x", "0", "-y", "0"});
  // This puts the scroller's bindings on the widget; "elsewhere" is not handed over and so must
  // not scroll the list.
  rows().take_new_widget(row_widget);
  auto elsewhere = tk::Widget::create("label", tk::Widget::root(), {"-text", "elsewhere"});
  elsewhere.pack();
  interp->update();

  event(row_widget, "<Button-5>");
  EXPECT_EQ(rows().first(), 3);
  event(scroll->viewport(), "<Button-5>");
  EXPECT_EQ(rows().first(), 6);
  event(row_widget, "<Button-4>");
  EXPECT_EQ(rows().first(), 3);
  // One wheel notch is a delta of 120, and a negative delta scrolls down.
  interp->call({"event", "generate", row_widget.path(), "<MouseWheel>", "-delta", "-120"});
  EXPECT_EQ(rows().first(), 6);
  interp->call({"event", "generate", row_widget.path(), "<MouseWheel>", "-delta", "60"});
  EXPECT_EQ(rows().first(), 6);    // less than a notch
  event(elsewhere, "<Button-4>");  // outside the list: nothing
  EXPECT_EQ(rows().first(), 6);
  EXPECT_GT(layouts, 0);
  for (const char* sequence : {"<MouseWheel>", "<Button-4>", "<Button-5>"})
    EXPECT_EQ(interp->call({"bind", "all", sequence}), "") << sequence;
  EXPECT_TRUE(errors.empty());
}

TEST_F(ScrollableTest, PageKeysHomeAndEndMoveTheFocusedList) {
  auto button = tk::Widget::create("button", scroll->scrolled_frame(), {"-text", "row"});
  button.place({"-x", "0", "-y", "0"});
  rows().take_new_widget(button);
  auto entry = tk::Widget::create("entry", scroll->scrolled_frame());
  entry.place({"-x", "0", "-y", "30"});
  rows().take_new_widget(entry);
  interp->update();
  interp->call({"focus", "-force", button.path()});
  // A page keeps one row of overlap. With a capacity of 32, a page is 31 rows and the last
  // possible first row is 100 - 32 = 68, so the steps below give 31, 62, 31, 68 and 0.
  const int page = rows().capacity() - 1;
  const int last_first = 100 - rows().capacity();
  ASSERT_LT(page, last_first);  // the first page down does not reach the end
  struct Step {
    const tk::Widget* widget;
    const char* key;
    int first;
  } steps[] = {{&button, "<Next>", page},
               {&button, "<Next>", std::min(2 * page, last_first)},
               {&button, "<Prior>", std::min(2 * page, last_first) - page},
               {&button, "<End>", last_first},
               {&button, "<Home>", 0},
               {&entry, "<End>", 0},  // the entry's own key
               {&entry, "<Control-End>", last_first},
               {&entry, "<Control-Home>", 0}};
  for (const Step& step : steps) {
    // Tk delivers generated key events to the window that has the focus, so each step moves the
    // focus to its widget first. The steps build on each other's scroll position.
    interp->call({"focus", "-force", step.widget->path()});
    interp->update();
    event(*step.widget, step.key);
    EXPECT_EQ(rows().first(), step.first) << step.key;
  }
}

TEST_F(ScrollableTest, SeeMovesTheLeastAndTheScrollBarFollows) {
  const int capacity = rows().capacity();
  EXPECT_FALSE(rows().see(5));  // in view already
  EXPECT_TRUE(rows().see(50));
  // Row 50 lies below the view and becomes its last row: with a capacity of 32 the first is 50 -
  // 32 + 1 = 19. Row 10 then lies above the view and becomes its first row.
  EXPECT_EQ(rows().first(), 50 - capacity + 1);
  EXPECT_TRUE(rows().see(10));
  EXPECT_EQ(rows().first(), 10);
  // Rows count from 0 to 99, so row 100 does not exist and nothing moves; scroll_to instead stops
  // at the last full page.
  EXPECT_FALSE(rows().see(100));
  rows().scroll_to(1000);
  EXPECT_EQ(rows().first(), 100 - capacity);
  auto bar = interp->call_list({rows().scrollbar().path(), "get"});
  EXPECT_NEAR(std::stod(bar.at(1)), 1.0, 1e-6);
  interp->call({rows().scrollbar().path(), "set", "0", "0.1"});
  // The bar's command is a prefix to which Tk adds the movement. A fraction of 0.5 over 100 rows
  // means row 50.
  interp->call({"eval", rows().scrollbar().cget("-command") + " moveto 0.5"});
  EXPECT_EQ(rows().first(), 50);
}

TEST_F(ScrollableTest, AWideSheetScrollsSideways) {
  scroll->set_content(100, 20, 3000, 700);
  interp->update();
  EXPECT_EQ(std::stoi(scroll->viewport().cget("-width")), 700);
  auto row_widget = tk::Widget::create("label", scroll->scrolled_frame(), {"-text", "row"});
  row_widget.place({"-x", "0", "-y", "0"});
  rows().take_new_widget(row_widget);
  interp->update();
  event(row_widget, "<Shift-Button-5>");
  EXPECT_EQ(scroll->x_offset(), 3 * FrameScrollable::sideways_unit);
  scroll->scroll_x_to(100000);
  // The offset stops where the right edge of the sheet meets the right edge of the viewport.
  EXPECT_EQ(scroll->x_offset(), 3000 - scroll->viewport().winfo_int("width"));
  interp->update();
  // Scrolling right moves the sheet left inside the viewport, hence the negative position.
  EXPECT_EQ(scroll->scrolled_frame().winfo_int("x"), -scroll->x_offset());
}

TEST_F(ScrollableTest, WidgetsCarryTheirAutomationNames) {
  EXPECT_EQ(names.name_of(scroll->path()), "scroll");
  EXPECT_EQ(names.name_of(scroll->viewport().path()), "scroll-canvas");
  EXPECT_EQ(names.name_of(scroll->scrolled_frame().path()), "scroll-frame");
}

}  // namespace
}  // namespace ordinex
