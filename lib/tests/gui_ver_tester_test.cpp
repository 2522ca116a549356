// The verification hooks: the application commands, the dialog queues, and the dialog
// boxes answering from them; one test goes through the real command server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "common/ver_tester.h"
#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/frame_main.h"
#include "socket_tersel/tersel_client.h"
#include "support/app_fixture.h"
#include "test_support/free_port.h"
#include "view.h"

namespace ordinex {
namespace {

using Json = nlohmann::ordered_json;

class VerTesterTest : public testing::AppFixture {
 protected:
  Json run(const Json& cmd) { return hooks().tk_callback(cmd).value_or(Json("no answer")); }
  Json event(const std::string& button) { return Json{{"dlgbox_btn", button}}; }

  // Acts as a person at the dialog box that is about to be shown: once Tk's message box
  // (or file chooser) is there, presses its `button`, or closes it through the window
  // manager when `button` is empty. Records whether a dialog was seen.
  void person_answers(const std::string& button) {
    shown = false;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, button, poll] {
      for (const char* dialog : {".__tk__messagebox", ".__tk_filedialog"}) {
        if (interp->call({"winfo", "exists", dialog}) != "1") continue;
        shown = true;
        if (button.empty())
          interp->call(
              {"uplevel", "#0", interp->call({"wm", "protocol", dialog, "WM_DELETE_WINDOW"})});
        else
          interp->call({std::string(dialog) + "." + button, "invoke"});
        return;
      }
      interp->after(20, *poll);
    };
    interp->after(20, *poll);
  }
  bool shown = false;
};

TEST_F(VerTesterTest, QueueAddCountsGetDrainsAndClearEmptiesBothQueues) {
  start_app();
  EXPECT_FALSE(hooks().dlgbox_in_state);
  EXPECT_EQ(queue_answer("ok").dump(),
            R"({"rsp":"dlgbox_queue_add","dlgbox_queue_add":1,"value":"ack"})");
  EXPECT_EQ(queue_answer("yes")["dlgbox_queue_add"], 2);
  EXPECT_TRUE(hooks().dlgbox_in_state);

  // Two answers queued, one dialog raised: the flag stays, one answer waits.
  EXPECT_TRUE(view().dialogs().file_exit_untitled(view().root()));
  EXPECT_TRUE(hooks().dlgbox_in_state);
  EXPECT_EQ(hooks().dlgbox_queue_exp.size(), 1u);

  // clear drops the waiting answer and the recorded event before the new one is queued.
  EXPECT_EQ(queue_answer("no", true)["dlgbox_queue_add"], 1);
  EXPECT_EQ(run(Json{{"cmd", "dlgbox_queue_get"}}).dump(),
            R"({"rsp":"dlgbox_queue_get","events":[],"value":"ack"})");
  EXPECT_EQ(view().dialogs().file_close_notsaved(view().root()),
            DlgboxWrapper::LeaveAnswer::discard);
  EXPECT_FALSE(hooks().dlgbox_in_state);
  EXPECT_EQ(dialog_events(), Json::parse(R"([{"dlgbox_type": "askyesno", "dlgbox_btn": "no"}])"));
  EXPECT_EQ(dialog_events(), Json::array());
}

// The notice after a queued answer lasts 1 s unless a driver sets another length; 0 is
// allowed, and values outside 0 to 60 s are refused with the old length kept.
TEST_F(VerTesterTest, DlgboxPauseSetsHowLongTheNoticeStays) {
  start_app();
  std::vector<double> paused;
  view().dialogs().pause = [&](double seconds) { paused.push_back(seconds); };
  queue_answer("ok");
  EXPECT_TRUE(view().dialogs().file_exit_untitled(view().root()));
  EXPECT_EQ(run(Json{{"cmd", "dlgbox_pause"}, {"seconds", 0}}).dump(),
            R"({"rsp":"dlgbox_pause","seconds":0.0,"value":"ack"})");
  queue_answer("ok");
  EXPECT_TRUE(view().dialogs().file_exit_untitled(view().root()));
  EXPECT_EQ(paused, (std::vector<double>{1.0, 0.0}));
  for (const Json& bad : {Json(-1), Json(61), Json("1"), Json()}) {
    const Json answer = run(Json{{"cmd", "dlgbox_pause"}, {"seconds", bad}});
    EXPECT_EQ(answer["value"], "nak") << bad.dump();
    EXPECT_EQ(answer["reason"], "dlgbox_pause: seconds must be a number from 0 to 60");
  }
  EXPECT_EQ(hooks().dlgbox_pause, 0.0);
}

TEST_F(VerTesterTest, QueueAddRefusesAnEventWithoutAButton) {
  start_app();
  for (const Json& cmd :
       {Json{{"cmd", "dlgbox_queue_add"}}, Json{{"cmd", "dlgbox_queue_add"}, {"event", "ok"}},
        Json{{"cmd", "dlgbox_queue_add"}, {"event", Json::object()}}}) {
    const Json answer = run(cmd);
    EXPECT_EQ(answer["value"], "nak") << cmd.dump();
    EXPECT_EQ(answer["rsp"], "dlgbox_queue_add");
  }
  EXPECT_FALSE(hooks().dlgbox_in_state);
  EXPECT_EQ(hooks().dlgbox_queue_exp.size(), 0u);
}

TEST_F(VerTesterTest, SaveDataWritesTheFileClearsTheMarkAndAcks) {
  start_app();
  view().file_new();
  ASSERT_TRUE(model().needs_save());
  EXPECT_EQ(run(Json{{"cmd", "save_data"}, {"path", "saved.json"}}).dump(),
            R"({"rsp":"save_data","value":"ack"})");
  EXPECT_TRUE(file_exists("saved.json"));
  EXPECT_EQ(Json::parse(read_file("saved.json"))["next_task_id"], 1);
  EXPECT_FALSE(model().needs_save());
  EXPECT_EQ(curr_file_text(), "untitled.json");
}

// A driver learns at once that nothing was written, instead of waiting for an answer.
TEST_F(VerTesterTest, SaveDataToAnUnwritablePathAnswersNakAndKeepsTheMark) {
  start_app();
  view().file_new();
  const Json answer = run(Json{{"cmd", "save_data"}, {"path", "no/such/dir/x.json"}});
  EXPECT_EQ(answer["value"], "nak");
  // The path, then the system's reason, as the error line in the log gives them.
  EXPECT_THAT(answer["reason"].get<std::string>(),
              ::testing::StartsWith("save_data: cannot write no/such/dir/x.json: "));
  EXPECT_THAT(answer["reason"].get<std::string>(),
              ::testing::HasSubstr("No such file or directory"));
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(run(Json{{"cmd", "save_data"}})["value"], "nak");
}

TEST_F(VerTesterTest, UnknownCommandIsRefusedAndLoggedAsABug) {
  start_app();
  EXPECT_EQ(run(Json{{"cmd", "foo"}}).dump(2, ' ', true),
            Json::parse(R"({"rsp": "foo", "value": "nak", "reason": "cb: unknown command"})")
                .dump(2, ' ', true));
  EXPECT_TRUE(logged("gantrel_callback: unknown cmd=foo"));
}

TEST_F(VerTesterTest, QueuedAnswersAreInterpretedByEachDialog) {
  start_app();
  const tk::Widget root = view().root();
  using Leave = DlgboxWrapper::LeaveAnswer;
  // A queued answer the dialog cannot take is used up (with a bug line) but not turned
  // into another: the dialog is shown, and what the person presses is the answer.
  struct Case {
    std::function<bool()> ask;
    std::string button;
    bool expected;
    std::string bug;     // expected bug line, or ""
    std::string person;  // the button a person presses when the dialog is shown, or ""
  };
  const std::vector<Case> cases{
      {[&] { return view().dialogs().file_exit_untitled(root); }, "ok", true, "", ""},
      {[&] { return view().dialogs().file_exit_untitled(root); }, "cancel", false, "", ""},
      {[&] { return view().dialogs().file_close_untitled(root); }, "yes", true,
       "file_close_untitled: unknown dlgbox_btn: yes", "ok"},
      {[&] { return view().dialogs().file_exit_notsaved(root) == Leave::save; }, "yes", true, "",
       ""},
      {[&] { return view().dialogs().file_exit_notsaved(root) == Leave::discard; }, "maybe", true,
       "file_exit_notsaved: unknown dlgbox_btn: maybe", "no"},
      {[&] { return view().dialogs().file_exit_notsaved(root) == Leave::cancel; }, "cancel", true,
       "", ""},
      {[&] { return view().dialogs().file_close_notsaved(root) == Leave::discard; }, "no", true, "",
       ""},
      {[&] { return view().dialogs().file_close_notsaved(root) == Leave::cancel; }, "cancel", true,
       "", ""},
      {[&] { return view().dialogs().del_task_confirm(root, "alpha"); }, "ok", true, "", ""},
      {[&] { return view().dialogs().del_crit_confirm(root, "cost"); }, "no", false,
       "del_crit_confirm: unknown dlgbox_btn: no", "cancel"},
  };
  for (const auto& c : cases) {
    queue_answer(c.button, true);
    if (!c.person.empty()) person_answers(c.person);
    EXPECT_EQ(c.ask(), c.expected) << c.button << " " << c.bug;
    EXPECT_EQ(shown, !c.person.empty()) << c.button;
    shown = false;
    if (!c.bug.empty()) {
      EXPECT_TRUE(logged(c.bug)) << c.bug;
    }
  }
  queue_answer("ok", true);
  EXPECT_EQ(view().dialogs().file_save_untitled(root), "ok");
  queue_answer("cancel", true);
  person_answers("ok");
  EXPECT_EQ(view().dialogs().file_save_untitled(root), "ok");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(logged("file_save_untitled: unknown dlgbox_btn: cancel"));
}

TEST_F(VerTesterTest, QueuedFileAnswersComeBackAbsoluteOrEmpty) {
  start_app();
  const tk::Widget root = view().root();
  const std::string absolute = (std::filesystem::current_path() / "docs/a.json").string();
  queue_answer("docs/a.json", true);
  EXPECT_EQ(view().dialogs().file_open(root), absolute);
  queue_answer("docs/a.json", true);
  EXPECT_EQ(view().dialogs().file_saveas(root), absolute);
  queue_answer("", true);
  EXPECT_EQ(view().dialogs().file_open(root), "");
  queue_answer(Json::array(), true);
  EXPECT_EQ(view().dialogs().file_saveas(root), "");
  queue_answer(42, true);
  person_answers("");  // the chooser is shown; the person closes it
  EXPECT_EQ(view().dialogs().file_open(root), "");
  EXPECT_TRUE(shown);
  EXPECT_TRUE(logged("file_open: unknown dlgbox_btn: 42"));
  EXPECT_EQ(dialog_events().size(), 1u);  // each clear dropped the earlier events
}

TEST_F(VerTesterTest, TheNoticeNamesTheCallerAndTheWaitingAnswersButNotForDeletions) {
  start_app();
  std::vector<std::string> notices;
  view().dialogs().pause = [&](double) {
    for (const auto& text : {"file_open: qsize:2", "del_task_confirm: qsize:2"})
      if (testing::AppFixture::find_value(*agent().get_screen(), text)) notices.push_back(text);
  };
  queue_answer("", true);
  queue_answer("ok");
  view().dialogs().file_open(view().root());
  queue_answer("cancel", true);
  queue_answer("ok");
  view().dialogs().del_task_confirm(view().root(), "alpha");
  EXPECT_EQ(notices, (std::vector<std::string>{"file_open: qsize:2"}));
}

TEST_F(VerTesterTest, TheNoticeAlsoShowsOverAGriddedWindow) {
  start_app();
  // The compare screen places its content with grid; the notice must still appear.
  view().main_frame()->frame().pack_forget();
  tk::Widget gridded =
      tk::Widget::create("frame", tk::Widget::root(), {"-width", "50", "-height", "50"});
  gridded.grid({"-row", "0", "-column", "0"});
  bool seen = false;
  view().dialogs().pause = [&](double) {
    seen = testing::AppFixture::find_value(*agent().get_screen(), "file_save_untitled: qsize:1") !=
           nullptr;
  };
  queue_answer("ok", true);
  view().dialogs().file_save_untitled(view().root());
  EXPECT_TRUE(seen);
}

TEST_F(VerTesterTest, CommandsArriveThroughTheCommandServerInVerificationMode) {
  const int port = test_support::free_port();
  start_app({"--ver-mode"}, port);
  std::atomic<bool> finished{false};
  std::vector<std::string> answers;
  std::thread driver([&] {
    tersel::TerselClient client;
    client.init("127.0.0.1", port);
    if (client.connect()) {
      for (const char* line :
           {R"({"cmd": "dlgbox_queue_add", "clear": true, "event": {"dlgbox_btn": "ok"}})",
            R"({"cmd": "dlgbox_queue_get"})", R"({"cmd": "foo"})"}) {
        client.send(line);
        answers.push_back(client.recv(5.0).value_or("<none>"));
      }
      client.disconnect();
    }
    finished = true;
  });
  // The commands are carried out on this thread: keep its event loop turning.
  for (int i = 0; i < 2000 && !finished; ++i) {
    interp->update();
    interp->call({"after", "5"});
  }
  driver.join();
  EXPECT_EQ(answers, (std::vector<std::string>{
                         R"({"rsp": "dlgbox_queue_add", "dlgbox_queue_add": 1, "value": "ack"})",
                         R"({"rsp": "dlgbox_queue_get", "events": [], "value": "ack"})",
                         R"({"rsp": "foo", "value": "nak", "reason": "cb: unknown command"})"}));
}

}  // namespace
}  // namespace ordinex
