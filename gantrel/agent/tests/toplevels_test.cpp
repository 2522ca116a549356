// The agent with two toplevel windows and with Tk's own dialog boxes: every toplevel is
// reported with its title and geometry, a click aimed at a covered widget is refused
// naming what lies on top, actions inside the second window land there, windows close as
// the window manager closes them, and a command that raises a dialog waiting for a person
// is answered at once while the dialog's event loop serves the next commands. A raw TCP
// client talks to the agent on a free port; the test's thread runs the Tk event loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gantrel/common/svc.h"
#include "gantrel_tk.h"
#include "line_client.h"
#include "tk_gui_test.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace {

using gantrel::GantrelTk;
using gantrel::testing::LineClient;
using Json = GantrelTk::Json;
using tk::Widget;
using Clock = std::chrono::steady_clock;

class ToplevelsTest : public tk::testing::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");  // loggers are never deleted
    interp->call({"wm", "title", ".", "Main"});
    interp->call({"wm", "geometry", ".", "300x200+20+20"});
    go = Widget::create("button", Widget::root(),
                        {"-text", "Go", "-command", interp->add_command([this] { ++go_pressed; })});
    go.pack({"-fill", "both", "-expand", "1"});
    second = Widget::create("toplevel", Widget::root());
    interp->call({"wm", "title", second.path(), "Second"});
    // Right over the main window's button.
    interp->call({"wm", "geometry", second.path(), "200x120+40+60"});
    entry = Widget::create("entry", second);
    entry.pack();
    spin = Widget::create("spinbox", second, {"-from", "1", "-to", "5"});
    spin.pack();
    inside = Widget::create(
        "button", second,
        {"-text", "Inside", "-command", interp->add_command([this] { ++inside_pressed; })});
    inside.pack();
    const int port = gantrel::testing::free_port();
    agent.init(std::nullopt, port, log, std::nullopt,
               [this](const Json& cmd) { return _application(cmd); });
    agent.set_window(Widget::root());
    for (auto [widget, name] : {std::pair{Widget::root(), "root"},
                                {go, "go"},
                                {second, "second"},
                                {entry, "second-entry"},
                                {spin, "second-spin"},
                                {inside, "second-inside"}})
      agent.set_name(widget, name);
    interp->update();
    interp->call({"raise", second.path()});  // no window manager stacks them here
    interp->update();
    ASSERT_TRUE(wait_for([&] { return inside.winfo("viewable") == "1"; }));
    ASSERT_TRUE(client.connect(port));
  }

  // Sends one command and returns its answer, running the event loop meanwhile.
  Json ask(const Json& cmd, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    client.send_line(vorlec::json_line(cmd));
    return next_answer(limit);
  }

  Json next_answer(std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    std::optional<std::string> line;
    const auto deadline = Clock::now() + limit;
    while (!(line = client.take()) && Clock::now() < deadline) {
      interp->update();
      interp->call({"after", "2"});
    }
    return line ? Json::parse(*line) : Json("no answer");
  }

  static Json centre(const Widget& w) {
    return Json{{"x", w.winfo_int("rootx") + w.winfo_int("width") / 2},
                {"y", w.winfo_int("rooty") + w.winfo_int("height") / 2}};
  }

  static Json at(const std::string& cmd, const Json& point, const Json& more = Json::object()) {
    Json out{{"cmd", cmd}, {"x", point["x"]}, {"y", point["y"]}};
    for (auto& [key, value] : more.items()) out[key] = value;
    return out;
  }

  static const Json* child_named(const Json& node, const std::string& name) {
    return child_named_of(node, name);
  }

 public:
  static const Json* child_named_of(const Json& node, const std::string& name) {
    if (!node.is_object() || !node.contains("children")) return nullptr;
    for (const auto& child : node["children"])
      if (child["name"] == name) return &child;
    return nullptr;
  }

 protected:
  // Runs the event loop until cond holds or `limit` has passed.
  bool run_until(const std::function<bool()>& cond, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!cond() && Clock::now() < deadline) {
      interp->update();
      interp->call({"after", "5"});
    }
    return cond();
  }

  vorlec::VorlecLogger* log = nullptr;
  GantrelTk agent;
  LineClient client;
  Widget go, second, entry, spin, inside;
  int go_pressed = 0, inside_pressed = 0;
  // The "ask" command of the application: raises a message box for a person.
  std::string asked;  // what the message box answered
  bool answered_early = false;
  std::string box_at;  // where the box is moved once shown ("+x+y"), or "" to leave it

 private:
  std::optional<Json> _application(const Json& cmd) {
    if (cmd["cmd"] != "ask") return Json{{"value", "nak"}, {"reason", "cb: unknown command"}};
    answered_early = agent.answer_early("askokcancel \"Sure?\" is open and no answer was queued");
    if (!box_at.empty())
      interp->after(30, [this] { interp->call({"wm", "geometry", ".__tk__messagebox", box_at}); });
    asked = interp->call(
        {"tk_messageBox", "-type", "okcancel", "-title", "Sure?", "-message", "Go on?"});
    return Json{{"value", "ack"}, {"asked", asked}};
  }
};

TEST_F(ToplevelsTest, EveryToplevelHasTitleAndGeometryAndSpinBoxesTheirValues) {
  spin.call({"set", "3"});
  const Json report = ask(Json{{"cmd", "get_screen"}});
  const Json* node = child_named(report, "second");
  ASSERT_TRUE(node) << report.dump();
  EXPECT_EQ((*node)["title"], "Second");
  EXPECT_EQ((*node)["geometry"], interp->call({"wm", "geometry", second.path()}));
  const Json* spin_node = child_named(*node, "second-spin");
  ASSERT_TRUE(spin_node);
  EXPECT_EQ((*spin_node)["value"], "3");
  EXPECT_EQ((*spin_node)["state"], "normal");
  // Plain widgets keep their members: no title or geometry.
  EXPECT_FALSE(child_named(report, "go")->contains("title"));
}

// The second window lies over the main window's button: a click aimed at that button is
// refused before anything happens, naming the widget on top; unaimed, the click lands on
// the top widget and the answer says which.
TEST_F(ToplevelsTest, AClickAimedAtACoveredWidgetIsRefusedNamingWhatCoversIt) {
  interp->call({"raise", second.path()});
  interp->update();
  const Json point = centre(inside);
  ASSERT_EQ(interp->call({"winfo", "containing", point["x"].dump(), point["y"].dump()}),
            inside.path());
  const auto start = Clock::now();
  const Json refused = ask(at("click_left", point, {{"aim", Json::array({"root", "go"})}}));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  std::printf("covered click answered in %lld ms\n", static_cast<long long>(ms.count()));
  EXPECT_EQ(refused["value"], "nak");
  EXPECT_EQ(refused["reason"],
            "the click at " + point["x"].dump() + "," + point["y"].dump() +
                " would land on root/second/second-inside, which covers root/go");
  EXPECT_EQ(refused["widget"], Json::array({"root", "second", "second-inside"}));
  EXPECT_EQ(go_pressed + inside_pressed, 0);

  // Typing is refused the same way: the entry in the second window is not the one aimed at.
  const Json typed =
      ask(at("set_text", centre(entry), {{"msg", "x"}, {"aim", Json::array({"root", "go"})}}));
  EXPECT_EQ(typed["value"], "nak");
  EXPECT_NE(typed["reason"].get<std::string>().find("the typing at"), std::string::npos);
  EXPECT_EQ(entry.call({"get"}), "");

  const Json landed = ask(at("click_left", point));
  EXPECT_EQ(landed, (Json{{"rsp", "click_left"},
                          {"value", "ack"},
                          {"widget", Json::array({"root", "second", "second-inside"})}}));
  EXPECT_EQ(inside_pressed, 1);
}

TEST_F(ToplevelsTest, ActionsInsideTheSecondWindowLandThere) {
  const Json clicked = ask(at("click_left", centre(inside),
                              {{"aim", Json::array({"root", "second", "second-inside"})}}));
  EXPECT_EQ(clicked["value"], "ack") << clicked.dump();
  EXPECT_EQ(inside_pressed, 1);
  const Json typed =
      ask(at("set_text", centre(entry),
             {{"msg", "hello"}, {"aim", Json::array({"root", "second", "second-entry"})}}));
  EXPECT_EQ(typed["value"], "ack") << typed.dump();
  EXPECT_EQ(entry.call({"get"}), "hello");
  // A widget inside the aimed one counts as the aimed one.
  const Json framed =
      ask(at("click_left", centre(inside), {{"aim", Json::array({"root", "second"})}}));
  EXPECT_EQ(framed["value"], "ack") << framed.dump();
}

TEST_F(ToplevelsTest, WindowCloseRunsTheCloseHandlerOrDestroysAndRaiseShowsTheWindow) {
  int handled = 0;
  interp->call({"wm", "protocol", second.path(), "WM_DELETE_WINDOW",
                interp->add_command([&] { ++handled; })});
  EXPECT_EQ(
      ask(Json{{"cmd", "window_close"}, {"path", Json::array({"root", "second"})}}),
      (Json{
          {"rsp", "window_close"}, {"value", "ack"}, {"widget", Json::array({"root", "second"})}}));
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(second.exists()) << "the handler decides; this one keeps the window";

  interp->call({"wm", "withdraw", second.path()});
  EXPECT_EQ(ask(Json{{"cmd", "window_raise"}, {"path", Json::array({"root", "second"})}})["value"],
            "ack");
  EXPECT_EQ(interp->call({"wm", "state", second.path()}), "normal");

  interp->call({"wm", "protocol", second.path(), "WM_DELETE_WINDOW", ""});
  EXPECT_EQ(ask(Json{{"cmd", "window_close"}, {"path", Json::array({"root", "second"})}})["value"],
            "ack");
  EXPECT_FALSE(second.exists());

  struct Case {
    Json path;
    std::string reason;
  } cases[] = {
      {Json::array({"root", "second"}), "no window root/second"},
      {Json::array({"root", "go"}), "root/go is a Button, not a window"},
      {"second", "member path is not a name path"},
  };
  for (const auto& c : cases) {
    const Json refused = ask(Json{{"cmd", "window_close"}, {"path", c.path}});
    EXPECT_EQ(refused["value"], "nak");
    EXPECT_EQ(refused["reason"], c.reason);
  }
}

// A driver on a thread of its own: while a dialog box waits, the test's thread is inside
// the box's event loop (run_until below), as the program's GUI thread would be.
class DialogDriver {
 public:
  explicit DialogDriver(LineClient& client) : _client(client) {}
  Json send(const Json& cmd, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    _client.send_line(vorlec::json_line(cmd));
    auto line = _client.wait_take(limit);
    return line ? Json::parse(*line) : Json("no answer");
  }
  // The report once the message box is shown where `x1_from` says (its rectangle not empty,
  // its left edge at least x1_from), fetching it again for up to two seconds.
  Json report_with_box(int x1_from) {
    Json report;
    for (int i = 0; i < 200; ++i) {
      report = send(Json{{"cmd", "get_screen"}});
      const Json* box = ToplevelsTest::child_named_of(report, "__tk__messagebox");
      if (box && (*box)["coordinates"]["x2"] > (*box)["coordinates"]["x1"] &&
          (*box)["coordinates"]["x1"] >= x1_from)
        return report;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return report;
  }

 private:
  LineClient& _client;
};

Json centre_of(const Json& node) {
  const Json& c = node["coordinates"];
  return Json{{"x", (c["x1"].get<int>() + c["x2"].get<int>()) / 2},
              {"y", (c["y1"].get<int>() + c["y2"].get<int>()) / 2}};
}

// The command that raises a message box with nobody to answer it is answered at once; the
// box's own event loop serves the next commands: the report shows the box and its buttons
// under Tk's names, a click outside the box is refused, and pressing its OK button through
// the agent is the answer the box takes. The command's own later answer is dropped.
TEST_F(ToplevelsTest, ACommandThatRaisesADialogIsAnsweredAtOnceAndTheDialogServesTheNext) {
  interp->call({"wm", "withdraw", second.path()});
  box_at = "+900+700";  // away from the main window, so that its button is not covered
  interp->update();
  const Json go_point = centre(go);
  std::atomic<bool> done{false};
  Json early, report, blocked, pressed, late_screen;
  std::optional<std::string> late;
  long long early_ms = -1;
  std::thread driver([&] {
    DialogDriver d(client);
    const auto start = Clock::now();
    early = d.send(Json{{"cmd", "ask"}});
    early_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    report = d.report_with_box(900);
    blocked = d.send(at("click_left", go_point, {{"aim", Json::array({"root", "go"})}}));
    const Json* box = ToplevelsTest::child_named_of(report, "__tk__messagebox");
    const Json* ok = box ? ToplevelsTest::child_named_of(*box, "ok") : nullptr;
    if (ok)
      pressed = d.send(at("click_left", centre_of(*ok),
                          {{"aim", Json::array({"root", "__tk__messagebox", "ok"})}}));
    late = client.wait_take(std::chrono::milliseconds(300));
    late_screen = d.send(Json{{"cmd", "get_screen"}});
    done = true;
  });
  run_until([&] { return done.load(); }, std::chrono::seconds(15));
  driver.join();

  std::printf("command raising a dialog answered in %lld ms\n", early_ms);
  EXPECT_TRUE(answered_early);
  EXPECT_EQ(early, (Json{{"rsp", "ask"},
                         {"value", "nak"},
                         {"reason", "askokcancel \"Sure?\" is open and no answer was queued"}}));
  const Json* box = child_named_of(report, "__tk__messagebox");
  ASSERT_TRUE(box) << report.dump();
  EXPECT_EQ((*box)["title"], "Sure?");
  ASSERT_TRUE(child_named_of(*box, "ok"));
  EXPECT_EQ((*child_named_of(*box, "ok"))["value"], "OK");
  EXPECT_EQ((*child_named_of(*box, "msg"))["value"], "Go on?");
  EXPECT_EQ(blocked["value"], "nak");
  EXPECT_NE(blocked.value("reason", "")
                .find("but root/__tk__messagebox (Sure?) is open and takes all input"),
            std::string::npos)
      << blocked.dump();
  EXPECT_EQ(go_pressed, 0);
  EXPECT_EQ(pressed["value"], "ack") << pressed.dump();
  EXPECT_EQ(asked, "ok");
  EXPECT_EQ(late, std::nullopt) << "the raising command's own answer followed its early one";
  EXPECT_EQ(late_screen["rsp"], "get_screen");
}

// window_close on a dialog box is its window manager's close button: it answers Cancel.
TEST_F(ToplevelsTest, WindowCloseOnADialogAnswersCancel) {
  std::atomic<bool> done{false};
  Json early, closed;
  std::thread driver([&] {
    DialogDriver d(client);
    early = d.send(Json{{"cmd", "ask"}});
    d.report_with_box(0);
    closed =
        d.send(Json{{"cmd", "window_close"}, {"path", Json::array({"root", "__tk__messagebox"})}});
    done = true;
  });
  run_until([&] { return done.load(); }, std::chrono::seconds(10));
  driver.join();
  EXPECT_EQ(early["value"], "nak");
  EXPECT_EQ(closed["value"], "ack") << closed.dump();
  EXPECT_TRUE(wait_for([&] { return asked == "cancel"; }));
}

}  // namespace
