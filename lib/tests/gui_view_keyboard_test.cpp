// The keyboard as a person uses it from the first hour: the File menu's shortcuts, where
// the focus goes after Add and after a dialog, and Tab through every control of a screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "model.h"
#include "support/screen_fixture.h"
#include "view.h"

namespace ordinex::testing {
namespace {

class KeyboardFocusTest : public ScreenFixture {
 protected:
  // Gives widget the focus and presses the key sequence there, as a person's key goes to
  // the focused widget.
  void press(const std::string& widget, const std::string& sequence) {
    interp->call({"focus", "-force", widget});
    interp->update();
    interp->call({"event", "generate", widget, sequence});
    interp->update();
  }
  std::string file_menu() const { return view().file_menu().path(); }
  std::string focus() { return interp->call({"focus"}); }
  std::string parent_of(const std::vector<std::string>& names) {
    return interp->call({"winfo", "parent", path_of(names)});
  }
  // The scroll bar that a table's viewport made in frame (the table's master).
  std::string scrollbar_in(const std::string& frame) {
    for (const auto& child : interp->call_list({"winfo", "children", frame}))
      if (interp->call({"winfo", "class", child}) == "Scrollbar") return child;
    ADD_FAILURE() << "no scroll bar in " << frame;
    return "";
  }
  // The entry's selected text, or "" without a selection.
  std::string selected(const std::string& entry) {
    if (interp->call({entry, "selection", "present"}) != "1") return "";
    const int from = std::stoi(interp->call({entry, "index", "sel.first"}));
    const int to = std::stoi(interp->call({entry, "index", "sel.last"}));
    return interp->call({entry, "get"}).substr(from, to - from);
  }
  // The widgets Tab visits from start (or Shift+Tab, backwards) until it is back at start,
  // start first, as Tk's traversal computes them.
  std::vector<std::string> tab_cycle(const std::string& start, bool backwards = false) {
    std::vector<std::string> cycle{start};
    for (std::string w = start;;) {
      w = interp->call({backwards ? "tk_focusPrev" : "tk_focusNext", w});
      if (w == start || w.empty() || cycle.size() > 200) break;
      cycle.push_back(w);
    }
    return cycle;
  }
  // Checks the Tab cycle from the first of expected against expected, both ways, and
  // that every stop draws a focus ring.
  void expect_tab_order(const std::vector<std::string>& expected) {
    EXPECT_EQ(tab_cycle(expected.front()), expected);
    std::vector<std::string> backwards{expected.front()};
    backwards.insert(backwards.end(), expected.rbegin(), expected.rend() - 1);
    EXPECT_EQ(tab_cycle(expected.front(), true), backwards);
    for (const auto& w : expected)
      EXPECT_GT(std::stoi(interp->call({w, "cget", "-highlightthickness"})), 0) << w;
  }
};

TEST_F(KeyboardFocusTest, AddGivesTheNewNameEntryTheFocusWithItsTextSelected) {
  start_with({{"A"}, {{"cost", 1}}, {}});
  click({"main", "results", "results-add"});
  const std::string task_entry = path_of({"main", "results", "tasktable", "task-name-2"});
  EXPECT_EQ(focus(), task_entry);
  EXPECT_EQ(selected(task_entry), "new2");
  interp->call({"event", "generate", task_entry, "<KeyPress-x>"});  // typing replaces it
  interp->update();
  EXPECT_EQ(model().tasks.name_for("t2"), "x");

  menu_click({"Other", "Criteria..."});
  click({"criteria", "criteria-add"});
  const std::string crit_entry = path_of({"criteria", "crittable", "crittable-name-2"});
  EXPECT_EQ(focus(), crit_entry);
  EXPECT_EQ(selected(crit_entry), "new2");
}

// After a dialog closes, the keys go on to the widget that had them, even when the
// keyboard went to another window meanwhile (a window manager such as twm leaves it
// where the pointer is when the box goes): another program's window takes it here.
TEST_F(KeyboardFocusTest, FocusReturnsAfterADialogCloses) {
  start_with({{"A"}, {}, {}});
  const std::string entry = path_of({"main", "results", "tasktable", "task-name-0"});
  type({"main", "results", "tasktable", "task-name-0"}, "B");  // an unsaved change
  ASSERT_EQ(focus(), entry);
  write_file("thief.tcl",
             "wm geometry . 100x100+600+600\nupdate\nafter 300 {focus -force .; update}\n"
             "after 10000 exit\n");
  const std::string thief_script = (work_dir / "thief.tcl").string();
  pid_t thief = 0;
  char* argv[] = {const_cast<char*>("wish8.6"), const_cast<char*>(thief_script.c_str()), nullptr};
  ASSERT_EQ(posix_spawnp(&thief, "wish8.6", nullptr, nullptr, argv, environ), 0);
  // No answer queued: the real question box opens; Cancel is pressed in it once the
  // other window has the keyboard.
  interp->after(1500, [] { tk::Interp::get().call({".__tk__messagebox.cancel", "invoke"}); });
  view().file_close();
  interp->update();
  kill(thief, SIGTERM);
  waitpid(thief, nullptr, 0);
  EXPECT_EQ(view().state(), "modified");
  EXPECT_EQ(focus(), entry);
}

TEST_F(KeyboardFocusTest, TabReachesEveryControlOfTheMainScreenInTheOrderSeen) {
  start_with({{"A", "B", "C"}, {{"cost", 1}, {"speed", 1}}, {{0, "t2-t3", 1}}});
  auto in_table = [&](const std::string& name) {
    return path_of({"main", "results", "tasktable", name});
  };
  // B won its pair, so its row (made second) is shown first.
  expect_tab_order(
      {path_of({"main", "results", "results-add"}), path_of({"main", "results", "task-export"}),
       path_of({"main", "results", "task-chart"}), in_table("task-crit-0"), in_table("task-crit-1"),
       in_table("task-del-1"), in_table("task-name-1"), in_table("task-del-0"),
       in_table("task-name-0"), in_table("task-del-2"), in_table("task-name-2"),
       scrollbar_in(parent_of({"main", "results", "results-add"}))});
}

TEST_F(KeyboardFocusTest, TabReachesEveryControlOfTheCriteriaScreenInTheOrderSeen) {
  start_with({{"A"}, {{"cost", 1}, {"speed", 3}}, {}});
  menu_click({"Other", "Criteria..."});
  auto cell = [&](const std::string& column, int n) {
    return path_of({"criteria", "crittable", "crittable-" + column + "-" + std::to_string(n)});
  };
  // speed weighs more and is shown first.
  expect_tab_order({path_of({"criteria", "criteria-done"}), path_of({"criteria", "criteria-add"}),
                    cell("del", 1), cell("name", 1), cell("rawrank", 1), cell("context", 1),
                    cell("del", 0), cell("name", 0), cell("rawrank", 0), cell("context", 0),
                    scrollbar_in(parent_of({"criteria", "criteria-done"}))});
}

// The compare screen's Tab goes through the buttons above the list, then into the list
// (which takes the pair keys), never into the pairs' own buttons.
TEST_F(KeyboardFocusTest, TabOnTheCompareScreenReachesThePanelItsControlsAndTheListOnly) {
  // A circular triad (A over B, B over C, C over A) enables "Show a circular triad".
  start_with(
      {{"A", "B", "C", "D"}, {{"cost", 1}}, {{0, "t1-t2", 1}, {0, "t2-t3", 1}, {0, "t1-t3", 0}}});
  click({"main", "results", "tasktable", "task-crit-0"});
  // The list of pairs holds the focus: the viewport that shows the pairs' sheet.
  const std::string list = focus();
  const std::string sheet = path_of({"compare", "compare-subframe", "scroll", "scroll-frame"});
  ASSERT_EQ(interp->call({"winfo", "parent", sheet}), list);
  auto control = [&](const std::string& name) {
    return path_of({"compare", "compare-subframe", "compare-controls", name});
  };
  auto ask = [&](const std::string& name) { return path_of({"compare", "compare-ask", name}); };
  auto text_of = [&](const std::string& w) { return interp->call({w, "cget", "-text"}); };
  // The triad's answers are asked again first, then each a last time; the person keeps
  // each one.
  for (int reask = 0; reask < 6; ++reask) {
    const std::string question = text_of(ask("compare-ask-question"));
    ASSERT_EQ(question.rfind("You said ", 0), 0U) << question;
    const bool left = question.rfind("You said " + text_of(ask("compare-ask-left")) + " ", 0) == 0;
    interp->call({"event", "generate", list, left ? "<KeyPress-1>" : "<KeyPress-2>"});
    interp->update();
  }
  interp->call({"event", "generate", list, "<KeyPress-1>"});  // answers a pair of D: Undo
  interp->update();
  expect_tab_order({ask("compare-ask-left"), ask("compare-ask-right"), ask("compare-ask-skip"),
                    path_of({"compare", "compare-subframe", "compare-done"}),
                    path_of({"compare", "compare-subframe", "compare-sort"}),
                    control("compare-show-triad"), control("compare-fill"), control("compare-undo"),
                    list});
}

TEST_F(KeyboardFocusTest, FileShortcutsShowInTheMenuAndRunTheirEntriesOnlyWhileEnabled) {
  write_file("a.json", document({"alpha"}));
  start_app();
  interp->call({"wm", "geometry", ".", "+0+0"});
  const std::pair<const char*, const char*> accelerators[] = {
      {"New", "Ctrl+N"},   {"Open...", "Ctrl+O"},
      {"Save", "Ctrl+S"},  {"Save As...", "Ctrl+Shift+S"},
      {"Close", "Ctrl+W"}, {"Exit", "Ctrl+Q"}};
  for (const auto& [label, text] : accelerators)
    EXPECT_EQ(interp->call({file_menu(), "entrycget", label, "-accelerator"}), text) << label;
  // Bound to the main window's own tag, not to "all" (dialogs have their own windows).
  EXPECT_NE(interp->call({"bind", ".", "<Control-Key-s>"}), "");
  EXPECT_EQ(interp->call({"bind", "all", "<Control-Key-s>"}), "");

  // Closed: Save, Save As and Close are disabled, so their keys do nothing.
  for (const char* key : {"<Control-Key-s>", "<Control-Shift-Key-S>", "<Control-Key-w>"})
    press(".", key);
  EXPECT_EQ(view().state(), "closed");
  EXPECT_EQ(dialog_events(), Json::array());

  queue_answer("a.json", true);
  press(".", "<Control-Key-o>");
  EXPECT_EQ(view().state(), "open");
  EXPECT_EQ(curr_file_text(), "a.json");
  dialog_events();

  // Open: New and Open... are disabled.
  press(".", "<Control-Key-n>");
  press(".", "<Control-Key-o>");
  EXPECT_EQ(curr_file_text(), "a.json");
  EXPECT_EQ(dialog_events(), Json::array());

  // In a task name entry: the entry keeps its text, the shortcut saves.
  const std::string entry = path_of({"main", "results", "tasktable", "task-name-0"});
  type({"main", "results", "tasktable", "task-name-0"}, "alpha2");
  press(entry, "<Control-Key-s>");
  EXPECT_EQ(interp->call({entry, "get"}), "alpha2");
  EXPECT_FALSE(model().needs_save());
  EXPECT_NE(read_file("a.json").find("alpha2"), std::string::npos);

  queue_answer("b.json", true);
  press(entry, "<Control-Shift-Key-S>");
  EXPECT_EQ(curr_file_text(), "b.json");
  EXPECT_TRUE(file_exists("b.json"));

  model().tasks.add("beta");
  queue_answer("cancel", true);
  press(".", "<Control-Key-w>");
  EXPECT_EQ(dialog_events(),
            Json::parse(R"([{"dlgbox_type": "askyesno", "dlgbox_btn": "cancel"}])"));
  EXPECT_EQ(view().state(), "modified");
  queue_answer("no", true);
  press(".", "<Control-Key-w>");
  EXPECT_EQ(view().state(), "closed");

  press(".", "<Control-Key-n>");
  EXPECT_EQ(curr_file_text(), "*untitled.json");
  queue_answer("ok", true);
  press(".", "<Control-Key-q>");
  EXPECT_EQ(interp->call({"info", "commands", "."}), "");
}

// Ctrl+S on a document without a name of its own asks for one (Save As), whether or not
// it has changes; on a named one it saves in place.
TEST_F(KeyboardFocusTest, CtrlSOnAnUntitledDocumentAsksForANameAndSavesThere) {
  start_app();
  press(".", "<Control-Key-n>");
  ASSERT_EQ(curr_file_text(), "*untitled.json");
  dialog_events();

  queue_answer("c.json", true);
  press(".", "<Control-Key-s>");
  EXPECT_EQ(dialog_events(),
            Json::parse(R"([{"dlgbox_type": "asksaveasfilename", "dlgbox_btn": "c.json"}])"));
  EXPECT_EQ(curr_file_text(), "c.json");
  EXPECT_TRUE(file_exists("c.json"));
  EXPECT_FALSE(model().needs_save());

  model().tasks.add("alpha");
  press(".", "<Control-Key-s>");
  EXPECT_EQ(dialog_events(), Json::array());
  EXPECT_FALSE(model().needs_save());
  EXPECT_NE(read_file("c.json").find("alpha"), std::string::npos);
}

// Save As shows Tk's chooser with the document's own name in its own folder, and
// "untitled.json" in the working folder for a new document.
TEST_F(KeyboardFocusTest, SaveAsOffersTheDocumentsNameInItsFolder) {
  std::filesystem::create_directories("sub");
  write_file("sub/d.json", document({"alpha"}));
  start_app();
  const auto offered = [&] {
    std::pair<std::string, std::string> seen;
    interp->after(200, [&] {
      const std::string dialog = ".__tk_filedialog";
      seen = {interp->call({dialog + ".contents.f2.ent", "get"}),
              interp->call({"set", "::tk::dialog::file::__tk_filedialog(selectPath)"})};
      interp->call({dialog + ".contents.f2.cancel", "invoke"});
    });
    view().file_saveas();
    return seen;
  };
  press(".", "<Control-Key-n>");
  EXPECT_EQ(offered(),
            std::make_pair(std::string("untitled.json"), std::filesystem::current_path().string()));
  queue_answer("ok", true);  // closes the untitled document without saving
  press(".", "<Control-Key-w>");
  queue_answer("sub/d.json", true);
  press(".", "<Control-Key-o>");
  ASSERT_EQ(curr_file_text(), "sub/d.json");
  EXPECT_EQ(offered(), std::make_pair(std::string("d.json"),
                                      (std::filesystem::current_path() / "sub").string()));
}

}  // namespace
}  // namespace ordinex::testing
