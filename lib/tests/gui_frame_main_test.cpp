// The main screen: its layout, automation names and the texts of its live labels.
#include <gtest/gtest.h>

#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/frame_main.h"
#include "support/app_fixture.h"
#include "view.h"

namespace ordinex {
namespace {

using Json = nlohmann::ordered_json;

// Checks the main screen from two sides: the automation report supplies names and texts, and
// direct Tk queries supply packing, grid cells and sizes. The tests start the application first,
// then act on the view or the model and look at which labels follow.
class FrameMainTest : public testing::AppFixture {};

TEST_F(FrameMainTest, AfterStartUpTheScreenShowsNoDocument) {
  start_app();
  const Json report = screen();
  const Json* main = find(report, {"main"});
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(report["children"][1]["name"], "main");  // right after the menu bar
  std::vector<std::string> texts;
  for (const auto& child : (*main)["children"]) texts.push_back(child["value"]);
  // The first empty text is the warning line; the captions and their live values follow in pairs.
  EXPECT_EQ(texts, (std::vector<std::string>{"", "Current:", "not selected", "#Criteria:", "0",
                                             "#Tasks:", "0"}));
  EXPECT_EQ((*main)["children"][2]["name"], "curr_file");
  EXPECT_EQ((*main)["children"][4]["name"], "num_crits");
  EXPECT_EQ((*main)["children"][6]["name"], "num_tasks");
  // No results area is reported until there is a document to show.
  EXPECT_EQ(find(report, {"results"}), nullptr);
  const std::string path = view().main_frame()->frame().path();
  EXPECT_EQ(interp->call({"winfo", "manager", path}), "pack");
  EXPECT_EQ(interp->call({path, "cget", "-borderwidth"}), "3");
}

TEST_F(FrameMainTest, LabelsFollowTheLayoutTable) {
  start_app();
  const Json report = screen();
  const Json* main = find(report, {"main"});
  ASSERT_NE(main, nullptr);
  struct Case {
    size_t child;
    const char* row;
    const char* column;
    const char* width;
  };
  // The warning line asks for no width of its own: it takes the width of the rows below.
  for (const Case& c : {Case{0, "0", "0", "1"}, Case{1, "1", "0", "12"}, Case{2, "1", "1", "20"},
                        Case{3, "1", "2", "12"}, Case{4, "1", "3", "5"}, Case{5, "1", "4", "12"},
                        Case{6, "1", "5", "5"}}) {
    // The index is used on Tk's own list of children, which comes in stacking order, so the table
    // relies on the labels staying in the order they were created.
    const std::string path =
        interp->call_list({"winfo", "children", view().main_frame()->frame().path()})[c.child];
    const auto info = interp->call_list({"grid", "info", path});
    auto option = [&](const std::string& name) {
      // "grid info" returns a flat list of options and values, such as -row 1 -column 2, so the
      // search steps by two; an option not found gives an empty string, which matches no table
      // entry.
      for (size_t i = 0; i + 1 < info.size(); i += 2)
        if (info[i] == name) return info[i + 1];
      return std::string();
    };
    EXPECT_EQ(option("-row"), c.row) << c.child;
    EXPECT_EQ(option("-column"), c.column) << c.child;
    EXPECT_EQ(interp->call({path, "cget", "-width"}), c.width) << c.child;
    EXPECT_EQ(interp->call({path, "cget", "-relief"}), "ridge") << c.child;
    EXPECT_EQ(interp->call({path, "cget", "-anchor"}), "w") << c.child;
  }
  // A long warning wraps instead of widening the screen past its counts.
  const std::string frame = view().main_frame()->frame().path();
  // Pending layout work has to finish before the requested width is read, both here and after the
  // warning is set.
  interp->update();
  const std::string width = interp->call({"winfo", "reqwidth", frame});
  // The text has no blanks, so it can only stay narrow if the label also breaks inside a word.
  view().main_frame()->show_warning(std::string(400, 'w'));
  interp->update();
  EXPECT_EQ(interp->call({"winfo", "reqwidth", frame}), width);
}

TEST_F(FrameMainTest, TheMarkFollowsTheModelAndSetFileClearsTheWarning) {
  start_app();
  view().file_new();
  // The star marks unsaved changes. A new document carries it from the start, saving removes it,
  // and adding a task brings it back without a call to the view.
  EXPECT_EQ(curr_file_text(), "*untitled.json");
  ASSERT_TRUE(model().save_data("untitled.json"));
  EXPECT_EQ(curr_file_text(), "untitled.json");
  model().tasks.add("alpha");
  EXPECT_EQ(curr_file_text(), "*untitled.json");

  view().show_warning("something is wrong");
  EXPECT_EQ(warning_text(), "something is wrong");
  view().main_frame()->set_file();
  EXPECT_EQ(warning_text(), "");
}

TEST_F(FrameMainTest, HideAndShowKeepTheWidgetsAndRefreshTheCounts) {
  write_file("a.json", document({"alpha", "beta", "gamma"}));
  start_app();
  FrameMain* main = view().main_frame();
  main->hide();
  // An empty manager means the frame is unpacked but still exists; a destroyed widget would make
  // this query fail.
  EXPECT_EQ(interp->call({"winfo", "manager", main->frame().path()}), "");
  // Loading happens while the frame is hidden, so show() has to bring the count up to the file's
  // three tasks.
  ASSERT_TRUE(model().load_data("a.json"));
  main->show();
  EXPECT_EQ(interp->call({"winfo", "manager", main->frame().path()}), "pack");
  EXPECT_EQ(screen_value({"main", "num_tasks"}), "3");
}

TEST_F(FrameMainTest, UserTextIsShownLiterally) {
  start_app();
  // The text holds a command, a variable and an unmatched brace. Evaluated as Tcl, it could end
  // the process or raise an error instead of being displayed.
  view().show_warning("[exit 3] $x {y");
  EXPECT_EQ(warning_text(), "[exit 3] $x {y");
  EXPECT_EQ(interp->call({"winfo", "exists", "."}), "1");
}

}  // namespace
}  // namespace ordinex
