// A driver that meets what a person meets: a second window (the chart), dialog boxes that
// nobody queued an answer for or that were queued an answer they cannot take, and the
// end of the program through File, Exit. Each failure comes back at once with its reason
// (the times are printed), the program goes on serving meanwhile, and the document stays
// as it was until the dialog is answered.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gantrel/harness/gantrel_harness.h"
#include "gantrel/harness/gtest_assert.h"
#include "gantrel/harness/launched_program.h"
#include "test_support/read_file.h"
#include "test_support/temp_dir.h"

namespace {

using gantrel::GantrelHarness;
using gantrel::Json;
using gantrel::NamePath;
using gantrel::WaitCondition;
using Clock = std::chrono::steady_clock;

const NamePath message_box = {"root", "__tk__messagebox"};

class DriverJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.init();
    GANTREL_ASSERT_OK(program.launch(harness, ORDINEX_BIN, work_dir));
    GANTREL_ASSERT_OK(harness.set_dialog_pause(0));
    harness.set_action_timeout(std::chrono::seconds(3));
  }
  void TearDown() override {
    harness.term();
    program.stop();
    if (HasFailure()) {
      temp.keep();
      std::cerr << "program output (" << program.output_file().string() << "):\n"
                << test_support::read_file(program.output_file());
    }
  }

  // A new document with one task.
  void new_document_with_a_task() {
    GANTREL_ASSERT_OK(harness.menu_click({"File", "New"}));
    GANTREL_ASSERT_OK(harness.click_left(path("results-add")));
    GANTREL_ASSERT_OK(harness.wait_for(path("task-name-1"), WaitCondition::value_equals("new1")));
  }

  NamePath path(const std::string& name) {
    gantrel::PathLookup found = harness.path_of(name);
    EXPECT_TRUE(found) << found.failure.to_json().dump();
    return found.path.value_or(NamePath{"root", name});
  }

  // Runs `step` and prints how long its answer took.
  template <class Step>
  auto timed(const char* what, Step step) {
    const auto start = Clock::now();
    auto result = step();
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::printf("%s answered in %lld ms\n", what, static_cast<long long>(ms));
    return result;
  }

  test_support::TempDir temp{"ordinex-driver"};
  std::filesystem::path work_dir = temp.path();
  GantrelHarness harness;
  gantrel::LaunchedProgram program;
};

// Nobody queued an answer for the delete confirmation: the click is answered at once with
// what holds the program; the box is in the report and the task is still there; pressing
// the box's OK button is the answer it takes, and only then is the task deleted.
TEST_F(DriverJourney, ADialogWithoutAQueuedAnswerAnswersAtOnceAndWaitsForItsButton) {
  new_document_with_a_task();
  const NamePath del = path("task-del-1");
  gantrel::AckNak clicked =
      timed("a click raising an unanswered dialog", [&] { return harness.click_left(del); });
  EXPECT_EQ(clicked.value, "nak");
  EXPECT_EQ(clicked.reason, "askokcancel \"Please confirm\" is open and no answer was queued");

  // The program serves on: the box and its buttons are in the report, the task stays.
  gantrel::NodeResult box = harness.wait_for(message_box, WaitCondition::visible());
  GANTREL_ASSERT_OK(box);
  EXPECT_EQ(box.node()["title"], "Please confirm");
  gantrel::NodeResult message = harness.value_of({"root", "__tk__messagebox", "msg"});
  GANTREL_ASSERT_OK(message);
  EXPECT_NE(message.node().get<std::string>().find("new1"), std::string::npos);
  gantrel::NodeResult name = harness.value_of(path("task-name-1"));
  GANTREL_ASSERT_OK(name);
  EXPECT_EQ(name.node(), "new1") << "the document changed before the dialog was answered";

  // The main window takes no input while the box is open: refused, not silently lost.
  gantrel::AckNak blocked = timed("a click on the main window under the dialog",
                                  [&] { return harness.click_left(path("results-add")); });
  EXPECT_EQ(blocked.value, "nak");
  EXPECT_NE(blocked.reason.value_or("").find("would land on"), std::string::npos)
      << blocked.to_json().dump();

  GANTREL_ASSERT_OK(harness.click_left({"root", "__tk__messagebox", "ok"}));
  gantrel::PathLookup gone = harness.path_of("task-name-1", {}, std::chrono::milliseconds(0));
  EXPECT_FALSE(gone) << "OK deletes the task";
  EXPECT_FALSE(harness.exists(message_box));
}

// A queued "no" for an OK/Cancel box is not taken for Cancel: the driver hears so at once,
// the box waits for a person, and closing it (the window manager's button) cancels.
TEST_F(DriverJourney, AQueuedAnswerTheDialogCannotTakeIsNamedAndTheDialogShown) {
  new_document_with_a_task();
  GANTREL_ASSERT_OK(harness.queue_dialog("no", true));
  gantrel::AckNak closing = timed("a Close with an unsuitable queued answer", [&] {
    return harness.menu_click({"File", "Close"});
  });
  EXPECT_EQ(closing.value, "nak");
  EXPECT_EQ(closing.reason,
            "askokcancel \"Okay to close?\" is open and cannot take the queued answer \"no\"");
  gantrel::NodeResult taken = harness.dialogs_taken();
  GANTREL_ASSERT_OK(taken);
  EXPECT_EQ(taken.node(), Json::parse(R"([{"dlgbox_type": "askokcancel", "dlgbox_btn": "no"}])"));
  GANTREL_ASSERT_OK(harness.wait_for(message_box, WaitCondition::visible()));
  GANTREL_ASSERT_OK(harness.wait_for(path("task-name-1"), WaitCondition::value_equals("new1")));

  GANTREL_ASSERT_OK(harness.window_close(message_box));  // Cancel: the document stays
  GANTREL_ASSERT_OK(harness.wait_for(path("task-name-1"), WaitCondition::value_equals("new1")));
  EXPECT_FALSE(harness.exists(message_box));
}

// The chart is a window of its own: its buttons are clicked by path (measured against the
// chart, not the main window), and it closes by its Close button, by Escape and by the
// window manager's close button.
TEST_F(DriverJourney, TheChartWindowIsDrivenAndClosedInEveryWay) {
  new_document_with_a_task();
  const NamePath chart = {"root", "chart"};
  for (const char* how : {"button", "escape", "window_close"}) {
    SCOPED_TRACE(how);
    GANTREL_ASSERT_OK(harness.click_left(path("task-chart")));
    gantrel::NodeResult shown = harness.wait_for(chart, WaitCondition::visible());
    GANTREL_ASSERT_OK(shown);
    EXPECT_EQ(shown.node()["title"].get<std::string>().rfind("Chart: ", 0), 0u);
    EXPECT_TRUE(shown.node().contains("geometry"));
    if (std::string(how) == "button") {
      GANTREL_ASSERT_OK(harness.click_left({"root", "chart", "chart-close"}));
    } else if (std::string(how) == "escape") {
      GANTREL_ASSERT_OK(harness.window_raise(chart));  // the chart gets the keyboard
      GANTREL_ASSERT_OK(harness.key("Escape"));
    } else {
      GANTREL_ASSERT_OK(harness.window_close(chart));
    }
    GANTREL_ASSERT_OK(harness.get_screen());
    EXPECT_FALSE(harness.exists(chart));
  }
}

// The raw weight's spin box reports its text, so a weight is read where it is set.
TEST_F(DriverJourney, SpinBoxesReportTheirValue) {
  new_document_with_a_task();
  GANTREL_ASSERT_OK(harness.menu_click({"Other", "Criteria..."}));
  GANTREL_ASSERT_OK(harness.click_left(path("criteria-add")));
  const NamePath rawrank = path("crittable-rawrank-1");
  gantrel::NodeResult first = harness.value_of(rawrank);
  GANTREL_ASSERT_OK(first);
  EXPECT_EQ(first.node(), "1");  // a new criterion's raw weight
  GANTREL_ASSERT_OK(harness.set_text(rawrank, "4"));
  gantrel::NodeResult set = harness.value_of(rawrank);
  GANTREL_ASSERT_OK(set);
  EXPECT_EQ(set.node(), "4");
  EXPECT_EQ(harness.search(rawrank).node()["state"], "normal");
}

// Leaving as a person does: File, Exit with the answer the untitled document's question
// takes; the program ends with status 0. An answer the question cannot take leaves it
// running with the question shown, and says so.
TEST_F(DriverJourney, ExitEndsTheProgramWithStatusZero) {
  new_document_with_a_task();
  gantrel::ExitResult refused =
      timed("an exit with an unsuitable answer", [&] { return program.exit(harness, {"yes"}); });
  EXPECT_TRUE(refused.failed());
  EXPECT_EQ(refused.reason,
            "File/Exit: askokcancel \"Okay to exit?\" is open and cannot take the queued "
            "answer \"yes\"");
  EXPECT_TRUE(program.running());
  GANTREL_ASSERT_OK(harness.window_close(message_box));  // Cancel: the program stays

  gantrel::ExitResult ended = program.exit(harness, {"ok"});
  GANTREL_ASSERT_OK(ended);
  EXPECT_EQ(ended.status, 0);
  EXPECT_FALSE(program.running());
}

}  // namespace
