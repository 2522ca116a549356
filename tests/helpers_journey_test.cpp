// A journey written only with the harness's own helpers, as a test writer outside this
// project would: launch in a working directory, look widgets up by their names alone, wait
// for what a person sees, answer dialogs from the queue without the notice's pause, take a
// picture and shut the driver's link down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gantrel/harness/gantrel_harness.h"
#include "gantrel/harness/launched_program.h"
#include "test_support/read_file.h"
#include "test_support/temp_dir.h"

namespace {

using gantrel::GantrelHarness;
using gantrel::Json;
using gantrel::NamePath;
using gantrel::WaitCondition;

class HelpersJourney : public ::testing::Test {
 protected:
  void SetUp() override { harness.init(); }
  void TearDown() override {
    harness.term();
    program.stop();
    if (HasFailure()) {
      temp.keep();
      std::cerr << "program output (" << program.output_file().string() << "):\n"
                << test_support::read_file(program.output_file());
    }
  }

  // The path of the one widget of that name; records a failure when there is none.
  NamePath named(const std::string& name) {
    gantrel::PathLookup found = harness.path_of(name);
    EXPECT_TRUE(found) << found.failure.to_json().dump();
    return found.path.value_or(NamePath{"root", name});
  }

  test_support::TempDir temp{"ordinex-helpers"};
  std::filesystem::path work_dir = temp.path();
  GantrelHarness harness;
  gantrel::LaunchedProgram program;
};

TEST_F(HelpersJourney, NewDocumentNamedSavedPicturedAndShutDown) {
  ASSERT_FALSE(program.launch(harness, ORDINEX_BIN, work_dir).failed());
  ASSERT_FALSE(harness.set_dialog_pause(0).failed());

  ASSERT_FALSE(harness.menu_click({"File", "New"}).failed());
  // Right after the menu changed the screen: the click by path sees the fresh report.
  ASSERT_FALSE(harness.click_left(named("results-add")).failed());
  EXPECT_TRUE(harness.wait_for(named("task-name-1"), WaitCondition::value_equals("new1")).ok());
  ASSERT_FALSE(harness.set_text(named("task-name-1"), "Caf\xc3\xa9 filter").failed());
  // Patterns see UTF-8 bytes: "é" is two of them.
  EXPECT_TRUE(
      harness.wait_for(named("task-name-1"), WaitCondition::value_matches("Caf.+ filter")).ok());

  // A second task; names that no widget carries are refused by the look-up.
  ASSERT_FALSE(harness.click_left(named("results-add")).failed());
  EXPECT_EQ(named("task-name-2").back(), "task-name-2");
  EXPECT_EQ(harness.path_of("task-name-9", {}, std::chrono::milliseconds(0)).failure.reason,
            "no widget named task-name-9");

  // Save As with the path answered from the queue.
  ASSERT_FALSE(harness.queue_dialog("plan.json", true).failed());
  ASSERT_FALSE(harness.menu_click({"File", "Save As..."}).failed());
  gantrel::NodeResult taken = harness.dialogs_taken();
  ASSERT_TRUE(taken.ok());
  EXPECT_EQ(taken.node(), Json::parse(R"([{"dlgbox_type": "asksaveasfilename",
                                            "dlgbox_btn": "plan.json"}])"));
  EXPECT_TRUE(std::filesystem::exists(work_dir / "plan.json"));
  EXPECT_TRUE(harness.wait_for(named("curr_file"), WaitCondition::value_equals("plan.json")).ok());

  gantrel::PictureResult picture = harness.picture((work_dir / "window.png").string());
  ASSERT_FALSE(picture.failed()) << picture.to_json().dump();
  EXPECT_EQ(picture.width, 950);
  EXPECT_GT(picture.height, 750);  // the menu bar is in the picture too

  harness.shutdown();
  EXPECT_FALSE(harness.is_connected());
  EXPECT_TRUE(program.running()) << "shutdown ends the driver's link, not the program";
  EXPECT_EQ(program.stop(), 128 + 15);  // ended by SIGTERM
}

}  // namespace
