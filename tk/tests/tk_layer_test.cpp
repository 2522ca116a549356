/*
 * Exercises the layer against a real Tk interpreter that the fixture renews for each test. The
 * tests cover text crossing into and out of Tcl, callbacks and their errors, work run later from
 * timers or other threads, and the cleanup that follows when a widget or the root window is
 * destroyed. Code run by a direct call has finished when the call returns, whereas timers, posted
 * work and background errors need the event loop, which wait_for turns until a condition holds or
 * its time is up.
 */
#include "tk_layer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "tk_gui_test.h"

namespace {

using tk::Widget;
using TkLayer = tk::testing::GuiTest;

TEST_F(TkLayer, UserTextIsNeverParsedAsTcl) {
  // Brackets, a dollar sign and an unmatched brace: parsed as a script, this would run a command,
  // read a variable or be a syntax error.
  const std::string text = "[exit 3] $x {y";
  Widget label = Widget::create("label", Widget::root(), {"-text", text});
  EXPECT_EQ(label.cget("-text"), text);
  label.configure({"-text", "\\n \"q\" ;set a 1"});
  EXPECT_EQ(label.cget("-text"), "\\n \"q\" ;set a 1");
}

// C++ holds standard UTF-8; Tcl keeps NUL and characters beyond U+FFFF in a form of its
// own. Text crosses in both directions unchanged, whether C++ or Tcl made it.
TEST_F(TkLayer, TextCrossesAsStandardUtf8InBothDirections) {
  // The string with a NUL needs its length of 3 given, since a plain literal would end after "a".
  // The hex column lets Tcl build the same text without receiving it from C++.
  const struct {
    std::string text;
    const char* utf8_hex;
    const char* length;  // in Tcl's characters (a surrogate pair counts two)
  } cases[] = {
      {"caf\xC3\xA9", "636166c3a9", "4"},
      {"\xF0\x9F\x98\x80", "f09f9880", "2"},
      {std::string("a\0b", 3), "610062", "3"},
      {"\x7F\x01", "7f01", "2"},
  };
  // Builds the text inside Tcl from ASCII hex digits, so the comparison below does not rest on the
  // conversion under test for both of its sides.
  interp->call({"proc", "tcl_made", "hex", "encoding convertfrom utf-8 [binary format H* $hex]"});
  std::string seen;
  std::string cmd = interp->add_command([&](const tk::Args& args) {
    seen = args.at(0);
    return args.at(0);
  });
  for (const auto& c : cases) {
    const std::string made = interp->call({"tcl_made", c.utf8_hex});
    EXPECT_EQ(made, c.text) << c.utf8_hex;
    EXPECT_EQ(interp->call({"string", "length", c.text}), c.length) << c.utf8_hex;
    // Tcl compares its own internal forms here, which would differ if C++ had handed over the
    // four-byte or single NUL form unchanged.
    EXPECT_EQ(interp->call({"string", "equal", made, c.text}), "1") << c.utf8_hex;
    Widget entry = Widget::create("entry", Widget::root());
    entry.call({"insert", "0", c.text});
    EXPECT_EQ(entry.call({"get"}), c.text) << c.utf8_hex;
    // A callback gets the text as C++ holds it, and its result reaches Tcl unchanged.
    EXPECT_EQ(interp->call({"string", "equal", interp->call({cmd, made}), made}), "1");
    EXPECT_EQ(seen, c.text) << c.utf8_hex;
    entry.destroy();
  }
}

TEST_F(TkLayer, ButtonCallbackRunsWhenInvoked) {
  int presses = 0;
  std::string cmd = interp->add_command([&] { ++presses; });
  Widget button = Widget::create("button", Widget::root(), {"-text", "Go", "-command", cmd});
  button.call({"invoke"});
  button.call({"invoke"});
  EXPECT_EQ(presses, 2);
}

TEST_F(TkLayer, CallbackArgumentsAndResultPassThrough) {
  std::string cmd = interp->add_command([](const tk::Args& args) {
    return args.size() == 2 ? args[0] + "|" + args[1] : std::string("bad");
  });
  // The space and the brackets must arrive as part of two single arguments; a split at the space
  // would give three and return "bad".
  EXPECT_EQ(interp->call({cmd, "a b", "[c]"}), "a b|[c]");
}

TEST_F(TkLayer, CallbackExceptionIsReportedAndNotPropagated) {
  std::string reported;
  interp->set_error_sink([&](const std::string& m) { reported = m; });
  std::string cmd = interp->add_command([]() -> void { throw std::runtime_error("boom"); });
  // The exception ends in the error sink and the Tcl command still succeeds, so the call returns
  // normally.
  EXPECT_NO_THROW(interp->call({cmd}));
  EXPECT_NE(reported.find("boom"), std::string::npos);
}

TEST_F(TkLayer, FailedCallThrowsWithTclMessage) {
  EXPECT_THROW(interp->call({"no_such_command_here"}), tk::Error);
  std::string err;
  // The same string receives the result on success and Tcl's message on failure.
  EXPECT_FALSE(interp->try_call({"no_such_command_here"}, &err));
  EXPECT_NE(err.find("invalid command name"), std::string::npos);
}

TEST_F(TkLayer, BackgroundErrorGoesToSinkInsteadOfDialog) {
  std::string reported;
  interp->set_error_sink([&](const std::string& m) { reported = m; });
  // The script fails inside the event loop, where no C++ caller is left to throw to, so the
  // message has to come through the background error handler.
  interp->call({"after", "0", "error oops"});
  ASSERT_TRUE(wait_for([&] { return !reported.empty(); }));
  EXPECT_NE(reported.find("oops"), std::string::npos);
}

TEST_F(TkLayer, PostFromAnotherThreadRunsOnGuiThread) {
  std::atomic<bool> ran{false};
  std::atomic<bool> on_gui{false};
  std::thread worker([&] {
    EXPECT_FALSE(tk::on_gui_thread());
    tk::post([&] {
      on_gui = tk::on_gui_thread();
      ran = true;
    });
  });
  // Joining first cannot deadlock: post only queues the work and returns. The queued function runs
  // later, when wait_for processes events on this thread.
  worker.join();
  ASSERT_TRUE(wait_for([&] { return ran.load(); }));
  EXPECT_TRUE(on_gui.load());
}

TEST_F(TkLayer, AfterRunsActionOnEventLoop) {
  bool ran = false;
  interp->after(1, [&] { ran = true; });
  // Holds even if the millisecond has already passed, because timers run only from the event loop.
  EXPECT_FALSE(ran);
  EXPECT_TRUE(wait_for([&] { return ran; }));
}

// An action still waiting when the root window goes would otherwise run against the next
// interpreter, reaching objects made for the spent one's windows.
TEST_F(TkLayer, AfterActionsOfAReplacedInterpreterAreDropped) {
  bool spent_ran = false, fresh_ran = false;
  interp->after(1, [&] { spent_ran = true; });
  interp->call({"destroy", "."});
  // The fixture's pointer must follow the new interpreter, since create deletes the spent one and
  // TearDown still uses the pointer.
  interp = &tk::Interp::create();
  interp->after(1, [&] { fresh_ran = true; });
  // The spent action was due first, so had it survived it would have run by the time the fresh one
  // does.
  EXPECT_TRUE(wait_for([&] { return fresh_ran; }));
  EXPECT_FALSE(spent_ran);
}

TEST_F(TkLayer, ChildrenSkipMenuBarClones) {
  Widget menubar = Widget::create("menu", Widget::root(), {"-tearoff", "0"}, "menu");
  Widget file = Widget::create("menu", menubar, {"-tearoff", "0"}, "file");
  menubar.call({"add", "cascade", "-label", "File", "-menu", file.path()});
  // Using a menu as the menu bar makes Tk clone it under a name containing "#"; the raw list below
  // proves the clone is there before the filter is judged.
  interp->call({".", "configure", "-menu", menubar.path()});
  interp->update();
  auto raw = interp->call_list({"winfo", "children", "."});
  bool has_clone = false;
  for (auto& c : raw) has_clone = has_clone || c.find('#') != std::string::npos;
  ASSERT_TRUE(has_clone) << "Tk made no menu clone; the test shows nothing";
  EXPECT_EQ(tk::children("."), std::vector<std::string>{menubar.path()});
  EXPECT_EQ(tk::children(menubar.path()), std::vector<std::string>{file.path()});
}

TEST_F(TkLayer, DestroyDeletesCallbacksOfWidgetAndDescendants) {
  Widget frame = Widget::create("frame", Widget::root());
  Widget inner = Widget::create("button", frame);
  // Counted relative to a start value, because create has already registered the background error
  // handler.
  size_t before = interp->command_count();
  std::string cmd = interp->add_command([] {}, inner.path());
  inner.bind("<Button-1>", [](const tk::Args&) { return std::string(); }, {"%x"});
  // One command comes from add_command and one from bind, both owned by the inner button, although
  // only its parent is destroyed next.
  EXPECT_EQ(interp->command_count(), before + 2);
  frame.destroy();
  EXPECT_EQ(interp->command_count(), before);
  EXPECT_FALSE(inner.exists());
  EXPECT_FALSE(interp->try_call({cmd}));
}

TEST_F(TkLayer, BindPassesPercentFields) {
  Widget frame = Widget::create("frame", Widget::root(), {"-width", "50", "-height", "50"});
  frame.pack();
  interp->update();
  std::string got;
  frame.bind("<<Probe>>",
             [&](const tk::Args& a) {
               got = a.at(0);
               return std::string();
             },
             {"%W"});
  // The event is handled before this call returns, so no update is needed. Tk puts the widget's
  // path in place of %W.
  interp->call({"event", "generate", frame.path(), "<<Probe>>"});
  EXPECT_EQ(got, frame.path());
}

TEST_F(TkLayer, NonAsciiTextRoundTrips) {
  // Two-byte and three-byte characters, all below U+10000, so none needs a surrogate pair.
  const std::string text = "Entscheidung \xc3\xa4\xc3\xb6 \xe2\x82\xac";
  Widget label = Widget::create("label", Widget::root(), {"-text", text});
  EXPECT_EQ(label.cget("-text"), text);
}

}  // namespace
