// The harness with a second toplevel window: a widget is measured against its own window,
// actions by path name the widget they aim at and fail when another one got the events,
// windows are closed and raised by path, values are read from a fresh report, path_of
// waits for a name to appear, and GANTREL_ASSERT_OK ends a test with the step's reason.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "canned_report.h"
#include "gantrel/harness/gtest_assert.h"
#include "harness_fixture.h"

namespace gantrel {
namespace {

using namespace std::chrono_literals;
using testing::coords;
using testing::FakeProgram;

const NamePath chart_save = {"root", "chart", "chart-save"};

// The canned report with a second toplevel "chart" right of the main window (outside the
// root's rectangle), holding a button and a canvas.
Json report_with_chart() {
  Json report = testing::canned_report();
  Json chart = testing::widget(
      "Toplevel", "chart", "<unknown>", coords(1000, 0, 1400, 300),
      Json::array(
          {testing::widget("Button", "chart-save", "Save picture...", coords(1010, 10, 1110, 40)),
           testing::widget("Canvas", "chart-canvas", "<unknown>", coords(1000, 50, 1400, 300))}));
  // A toplevel tells its title and geometry, as the root does.
  Json node = Json::object();
  for (auto& [key, value] : chart.items()) {
    node[key] = value;
    if (key == "name") {
      node["title"] = "Chart: plan";
      node["geometry"] = "400x300+1000+0";
    }
  }
  report["children"].push_back(node);
  return report;
}

class WindowsTest : public testing::HarnessFixture {
 protected:
  void SetUp() override {
    HarnessFixture::SetUp();
    serve([](int) { return report_with_chart(); });
    ASSERT_TRUE(harness.connect());
  }

  // Serves `report_of(n)` as the n-th screen report and answers other commands with
  // `answer_of(cmd)` (by default "ack").
  void serve(std::function<Json(int)> report_of,
             std::function<Json(const Json&)> answer_of = nullptr) {
    fake.set_handler([this, report_of, answer_of](const Json& cmd) -> std::optional<Json> {
      if (cmd["cmd"] == "get_screen") {
        Json report = report_of(screens++);
        report["rsp"] = "get_screen";
        return report;
      }
      if (cmd["cmd"] == "screen_size")
        return Json{{"rsp", "screen_size"}, {"value", "ack"}, {"width", 1600}, {"height", 1200}};
      if (answer_of) return answer_of(cmd);
      return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}};
    });
  }
  // The last command of that name the program received.
  Json last(const std::string& name) const {
    Json found;
    for (const Json& cmd : fake.commands())
      if (cmd["cmd"] == name) found = cmd;
    return found;
  }
};

TEST_F(WindowsTest, AWidgetOfASecondWindowIsMeasuredAgainstThatWindowAndAimedAt) {
  harness.set_action_timeout(0ms);
  AckNak clicked = harness.click_left(chart_save);
  EXPECT_FALSE(clicked.failed()) << clicked.to_json().dump();
  const Json sent = last("click_left");
  EXPECT_EQ(sent["x"], 1060);
  EXPECT_EQ(sent["aim"], Json(chart_save));

  // Outside its own window it is still out of view.
  serve([](int) {
    Json report = report_with_chart();
    report["children"][4]["children"][0]["coordinates"] = coords(1500, 10, 1590, 40);
    return report;
  });
  AckNak outside = harness.click_left(chart_save);
  EXPECT_EQ(outside.reason, "root/chart/chart-save lies outside root/chart");
}

// The program names the widget that got the events; when it is not the one aimed at (a
// program that does not check the aim itself), the harness fails the step all the same.
TEST_F(WindowsTest, AnAnswerNamingAnotherWidgetIsAFailureNamingBoth) {
  serve([](int) { return report_with_chart(); },
        [](const Json& cmd) {
          return Json{{"rsp", cmd["cmd"]},
                      {"value", "ack"},
                      {"widget", Json::array({"root", "chart", "chart-canvas"})}};
        });
  struct Case {
    std::function<AckNak()> act;
    std::string reason;
  } cases[] = {
      {[&] {
         return harness.click_left({"root", "main", "curr_file"});
       },
       "the click at 200,50 would land on root/chart/chart-canvas, which covers "
       "root/main/curr_file"},
      {[&] {
         return harness.set_text({"root", "main", "name"}, "x");
       },
       "the typing at 15,80 would land on root/chart/chart-canvas, which covers root/main/name"},
  };
  for (const auto& c : cases) {
    AckNak result = c.act();
    EXPECT_EQ(result.value, "nak");
    EXPECT_EQ(result.reason, c.reason);
  }
  // Landing inside the aimed widget is landing on it.
  EXPECT_FALSE(harness.click_left({"root", "chart"}).failed());
}

// An answer that carries a reason is a failure, whatever its value says.
TEST_F(WindowsTest, AnyAnswerWithAReasonIsAFailure) {
  serve([](int) { return report_with_chart(); },
        [](const Json& cmd) {
          return Json{{"rsp", cmd["cmd"]}, {"value", "ack"}, {"reason", "odd"}};
        });
  AckNak result = harness.click_left(chart_save);
  EXPECT_EQ(result.to_json(), (Json{{"rsp", "click_left"}, {"value", "nak"}, {"reason", "odd"}}));
}

TEST_F(WindowsTest, WindowCloseAndRaiseSendTheWindowsPathOnceItIsThere) {
  // The chart appears only in the third report: the close waits for it.
  serve([](int n) { return n < 2 ? testing::canned_report() : report_with_chart(); });
  AckNak closed = harness.window_close({"root", "chart"});
  EXPECT_FALSE(closed.failed()) << closed.to_json().dump();
  EXPECT_EQ(last("window_close"),
            (Json{{"cmd", "window_close"}, {"path", Json::array({"root", "chart"})}}));
  EXPECT_FALSE(harness.window_raise({"root", "chart"}).failed());
  EXPECT_EQ(last("window_raise")["path"], Json::array({"root", "chart"}));

  harness.set_action_timeout(0ms);
  const auto start = std::chrono::steady_clock::now();
  AckNak missing = harness.window_close({"root", "nothing"});
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  std::printf("window_close of a missing window failed in %lld ms\n",
              static_cast<long long>(ms.count()));
  EXPECT_EQ(missing.rsp, "window_close");
  EXPECT_EQ(missing.reason.value_or("").rfind("search path is not found: nothing not found", 0), 0u)
      << missing.to_json().dump();
}

TEST_F(WindowsTest, ValueOfReadsAFreshReportAndWaitsForTheWidget) {
  // The label's text changes from report to report without any command in between.
  serve([](int n) {
    Json report = report_with_chart();
    report["children"][1]["children"][0]["value"] = "report " + std::to_string(n);
    if (n < 4) report["children"][4]["children"].erase(0);  // chart-save appears late
    return report;
  });
  ASSERT_TRUE(harness.get_screen().ok());
  NodeResult first = harness.value_of({"root", "main", "curr_file"});
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.node(), "report 1");
  NodeResult button = harness.value_of(chart_save);
  ASSERT_TRUE(button.ok()) << button.failure().to_json().dump();
  EXPECT_EQ(button.node(), "Save picture...");
  harness.set_action_timeout(0ms);
  NodeResult missing = harness.value_of({"root", "main", "nothing"});
  EXPECT_EQ(missing.failure().rsp, "value_of");
  EXPECT_TRUE(missing.failure().failed());
}

TEST_F(WindowsTest, PathOfWaitsForTheNameToAppearAndTellsAmbiguityAtOnce) {
  serve([](int n) { return n < 3 ? testing::canned_report() : report_with_chart(); });
  PathLookup late = harness.path_of("chart-save");
  ASSERT_TRUE(late) << late.failure.to_json().dump();
  EXPECT_EQ(*late.path, chart_save);
  PathLookup none = harness.path_of("nothing", {}, 0ms);
  EXPECT_EQ(none.failure.reason, "no widget named nothing");
  PathLookup waited = harness.path_of("nothing", {}, 30ms);
  EXPECT_EQ(waited.failure.reason, "no widget named nothing (waited 30 ms)");
}

AckNak failed_step() { return AckNak{"click_left", "nak", "root/x lies outside root"}; }
AckNak good_step() { return AckNak{"click_left", "ack", std::nullopt}; }

TEST(GantrelAssertOk, EndsTheTestWithTheStepsReason) {
  EXPECT_FATAL_FAILURE(GANTREL_ASSERT_OK(failed_step()),
                       "failed_step() failed: click_left: root/x lies outside root");
  EXPECT_NONFATAL_FAILURE(GANTREL_EXPECT_OK(failed_step()), "root/x lies outside root");
  GANTREL_ASSERT_OK(good_step());
  GANTREL_ASSERT_OK(Json({{"rsp", "x"}, {"value", "ack"}}));
  EXPECT_TRUE(failure_of(Json({{"rsp", "x"}, {"value", "nak"}})));
}

}  // namespace
}  // namespace gantrel
