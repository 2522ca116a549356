// The keyboard as a person uses it from the first hour: the File menu's shortcuts, where
// the focus goes after Add and after a dialog, and Tab through every control of a screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "model.h"
#include "mvc_view/frame_main.h"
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
  // Presses sequence in the widget that has the keyboard, as a person's key goes there.
  void press_in_focus(const std::string& sequence) {
    const std::string target = focus();
    ASSERT_FALSE(target.empty()) << "no widget of the program has the keyboard";
    interp->call({"event", "generate", target, sequence});
    interp->update();
  }
  std::string file_menu() const { return view().file_menu().path(); }
  bool mapped(const std::string& widget) {
    return interp->call({"winfo", "ismapped", widget}) == "1";
  }
  // The task names of the task table, top to bottom.
  std::vector<std::string> table_names() {
    std::vector<std::string> names;
    for (const auto& row : rows_of({"main", "results", "tasktable"}))
      if (row.size() > 1 && row[1] != "Task") names.push_back(row[1]);
    return names;
  }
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
  // that every stop draws a focus ring at least 2 pixels wide.
  void expect_tab_order(const std::vector<std::string>& expected) {
    EXPECT_EQ(tab_cycle(expected.front()), expected);
    std::vector<std::string> backwards{expected.front()};
    backwards.insert(backwards.end(), expected.rbegin(), expected.rend() - 1);
    EXPECT_EQ(tab_cycle(expected.front(), true), backwards);
    for (const auto& w : expected)
      EXPECT_GE(std::stoi(interp->call({w, "cget", "-highlightthickness"})), 2) << w;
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
       path_of({"main", "results", "task-chart"}),
       path_of({"main", "results", "results-find-best"}), in_table("task-crit-0"),
       in_table("task-crit-1"), in_table("task-del-1"), in_table("task-name-1"),
       in_table("task-del-0"), in_table("task-name-0"), in_table("task-del-2"),
       in_table("task-name-2"), scrollbar_in(parent_of({"main", "results", "results-add"}))});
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

// Every File shortcut in every file state: what it does, and, where its entry is
// disabled, what the warning line says instead.
TEST_F(KeyboardFocusTest, ShortcutsInEveryFileStateDoTheirEntryOrSayWhyNot) {
  const std::string close_first = "Close the current document first (Ctrl+W)";
  const std::string no_document = "Open a document (Ctrl+O) or start a new one (Ctrl+N) first";
  const std::string nothing_to_save = "Nothing to save: the document has no unsaved changes";
  struct KeyCase {
    const char* key;
    std::string warning;  // expected on the main screen's warning line afterwards
    std::string file;     // the current-file label afterwards
    const char* dialogs;  // the dialogs raised, as the queue reports them
  };
  const auto run = [&](const char* state, const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(std::string(state) + ", " + c.key);
      view().clear_warning();
      press(".", c.key);
      EXPECT_EQ(warning_text(), c.warning);
      EXPECT_EQ(curr_file_text(), c.file);
      EXPECT_EQ(dialog_events(), Json::parse(c.dialogs));
    }
  };
  write_file("a.json", document({"alpha"}));
  start_app();
  run("closed", {{"<Control-Key-s>", no_document, "not selected", "[]"},
                 {"<Control-Shift-Key-S>", no_document, "not selected", "[]"},
                 {"<Control-Key-w>", no_document, "not selected", "[]"}});

  queue_answer("a.json", true);
  press(".", "<Control-Key-o>");
  ASSERT_EQ(curr_file_text(), "a.json");
  dialog_events();
  run("open, no changes", {{"<Control-Key-n>", close_first, "a.json", "[]"},
                           {"<Control-Key-o>", close_first, "a.json", "[]"},
                           {"<Control-Key-s>", nothing_to_save, "a.json", "[]"}});

  model().tasks.add("beta");
  run("open, changed",
      {{"<Control-Key-n>", close_first, "*a.json", "[]"},
       {"<Control-Key-o>", close_first, "*a.json", "[]"},
       {"<Control-Key-s>", "", "a.json", "[]"},
       // Save stays offered after a save (the File menu's states), so Ctrl+S saves again.
       {"<Control-Key-s>", "", "a.json", "[]"}});
  EXPECT_NE(read_file("a.json").find("beta"), std::string::npos);

  // On the criteria screen the screen's own line tells it; its Done stays usable.
  menu_click({"Other", "Criteria..."});
  const std::string done = path_of({"criteria", "criteria-done"});
  const std::string criteria_frame = interp->call({"winfo", "parent", done});
  press(done, "<Control-Key-n>");
  std::string told;
  for (const auto& child : interp->call_list({"winfo", "children", criteria_frame}))
    if (interp->call({"winfo", "class", child}) == "Label" &&
        interp->call({child, "cget", "-text"}) == close_first)
      told = child;
  EXPECT_NE(told, "") << "no line of the criteria screen says " << close_first;
  EXPECT_EQ(interp->call({done, "cget", "-state"}), "normal");
  click({"criteria", "criteria-done"});

  queue_answer("no", true);
  press(".", "<Control-Key-w>");
  press(".", "<Control-Key-n>");
  ASSERT_EQ(curr_file_text(), "*untitled.json");
  dialog_events();
  run("untitled", {{"<Control-Key-o>", close_first, "*untitled.json", "[]"},
                   {"<Control-Key-n>", close_first, "*untitled.json", "[]"}});
  queue_answer("", true);  // Ctrl+S asks for a name; cancelled
  run("untitled", {{"<Control-Key-s>", "", "*untitled.json",
                    R"([{"dlgbox_type": "asksaveasfilename", "dlgbox_btn": ""}])"}});
}

// Enter presses the focused button on the main and the criteria screens, Escape leaves
// the criteria screen as Done does, and the menu bar's cascades have Alt mnemonics.
TEST_F(KeyboardFocusTest, EnterPressesTheFocusedButtonEscapeLeavesAndAltOpensTheMenus) {
  start_with({{"A"}, {{"cost", 1}, {"speed", 2}}, {}});
  press(path_of({"main", "results", "results-add"}), "<Return>");
  EXPECT_EQ(model().tasks.num(), 2);
  press(path_of({"main", "results", "results-add"}), "<KP_Enter>");
  EXPECT_EQ(model().tasks.num(), 3);
  // Enter in a name entry is the entry's: it takes the name, it presses nothing.
  const std::string entry = path_of({"main", "results", "tasktable", "task-name-0"});
  press(entry, "<Return>");
  EXPECT_EQ(model().tasks.num(), 3);
  EXPECT_EQ(view().state(), "modified");

  menu_click({"Other", "Criteria..."});
  press(path_of({"criteria", "criteria-add"}), "<Return>");
  EXPECT_EQ(model().crits.num(), 3);
  const std::string done = path_of({"criteria", "criteria-done"});
  const std::string screen = interp->call({"winfo", "parent", done});
  // A name the table refuses (another row's) disables Done, and so Escape.
  const std::string name = path_of({"criteria", "crittable", "crittable-name-0"});
  interp->call({name, "delete", "0", "end"});
  interp->call({name, "insert", "0", model().crits.name_for(model().crits.ids()[1])});
  interp->update();
  ASSERT_EQ(interp->call({done, "cget", "-state"}), "disabled");
  press(name, "<Escape>");
  EXPECT_TRUE(mapped(screen));
  interp->call({name, "delete", "0", "end"});
  interp->call({name, "insert", "0", "price"});
  interp->update();
  ASSERT_EQ(interp->call({done, "cget", "-state"}), "normal");
  press(name, "<Escape>");
  EXPECT_FALSE(mapped(screen));
  EXPECT_TRUE(mapped(view().main_frame()->frame().path()));

  const std::string bar = interp->call({".", "cget", "-menu"});
  EXPECT_EQ(interp->call({bar, "entrycget", "File", "-underline"}), "0");
  EXPECT_EQ(interp->call({bar, "entrycget", "Other", "-underline"}), "0");
  // Alt+F and Alt+O post their menus through Tk's own menu traversal (on the menu bar's
  // clone, which Tk shows in the window).
  for (const auto& [key, label] : {std::pair{"<Alt-Key-f>", "File"}, {"<Alt-Key-o>", "Other"}}) {
    press(entry, key);
    const std::string shown = interp->call({"grab", "current"});
    ASSERT_NE(shown, "") << label << ": no menu took the keyboard";
    EXPECT_EQ(interp->call({"winfo", "class", shown}), "Menu");
    EXPECT_EQ(interp->call({shown, "entrycget", "active", "-label"}), label);
    interp->call({"tk::MenuUnpost", shown});
    interp->call({"grab", "release", shown});
    interp->update();
  }
}

// Done (button or Escape) on a compare screen gives the keyboard back to the heading it
// was opened from; the heading shows its status border and, around it, the focus ring.
TEST_F(KeyboardFocusTest, AfterDoneTheFocusIsOnTheHeadingComeFromWithBothBorders) {
  start_with({{"A", "B"}, {{"cost", 1}, {"speed", 1}}, {{0, "t1-t2", 1}}});
  const std::string heading = path_of({"main", "results", "tasktable", "task-crit-1"});
  press(heading, "<Return>");  // Enter on a heading opens its compare screen
  ASSERT_FALSE(mapped(view().main_frame()->frame().path()));
  press_in_focus("<Escape>");
  ASSERT_TRUE(mapped(view().main_frame()->frame().path()));
  EXPECT_EQ(focus(), heading);

  const std::string first = path_of({"main", "results", "tasktable", "task-crit-0"});
  press(first, "<space>");
  click({"compare", "compare-subframe", "compare-done"});
  EXPECT_EQ(focus(), first);
  interp->update();
  // cost has its only pair decided: light green, kept while focused.
  EXPECT_EQ(option({"main", "results", "tasktable", "task-crit-0"}, "-highlightbackground"),
            "lightgreen");
  EXPECT_EQ(option({"main", "results", "tasktable", "task-crit-0"}, "-highlightcolor"),
            "lightgreen");
  EXPECT_GE(std::stoi(interp->call({first, "cget", "-highlightthickness"})), 2);
  const auto geometry = [&](const std::string& w) {
    return std::vector<int>{std::stoi(interp->call({"winfo", "rootx", w})),
                            std::stoi(interp->call({"winfo", "rooty", w})),
                            std::stoi(interp->call({"winfo", "width", w})),
                            std::stoi(interp->call({"winfo", "height", w}))};
  };
  // The ring: strips on the heading's outer edges, together its box grown by 2 pixels.
  const auto ring_around = [&](const std::string& heading_path) {
    const auto strips = interp->call_list({"place", "slaves", heading_path});
    EXPECT_EQ(strips.size(), 4u) << "no focus ring around " << heading_path;
    std::vector<int> box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};  // x0, y0, x1, y1
    for (const auto& strip : strips) {
      EXPECT_TRUE(mapped(strip));
      const auto g = geometry(strip);
      box = {std::min(box[0], g[0]), std::min(box[1], g[1]), std::max(box[2], g[0] + g[2]),
             std::max(box[3], g[1] + g[3])};
    }
    return std::vector<int>{box[0], box[1], box[2] - box[0], box[3] - box[1]};
  };
  const auto h = geometry(first);
  EXPECT_EQ(ring_around(first), (std::vector<int>{h[0] - 2, h[1] - 2, h[2] + 4, h[3] + 4}));
  // It follows the focus to the next heading (speed, still red there).
  interp->call({"focus", heading});
  interp->update();
  EXPECT_EQ(interp->call({"place", "slaves", first}), "");
  const auto h2 = geometry(heading);
  EXPECT_EQ(ring_around(heading), (std::vector<int>{h2[0] - 2, h2[1] - 2, h2[2] + 4, h2[3] + 4}));
  EXPECT_EQ(option({"main", "results", "tasktable", "task-crit-1"}, "-highlightcolor"), "red");
}

// After a document is loaded from the Recent menu, or from a torn-off copy of it that had
// the keyboard, the keys work in the main window without a click first.
TEST_F(KeyboardFocusTest, AfterALoadFromRecentTheKeyboardWorksWithoutAClick) {
  write_file("a.json", document({"alpha"}));
  write_file("b.json", document({"beta"}));
  start_app();
  interp->call({"wm", "geometry", ".", "+0+0"});
  for (const char* name : {"a.json", "b.json"}) {
    queue_answer(name, true);
    press(".", "<Control-Key-o>");
    queue_answer("yes", true);
    press(".", "<Control-Key-w>");
  }
  ASSERT_EQ(view().state(), "closed");
  interp->call({"focus", "-force", "."});
  menu_click({"File", "Recent...", "a.json"});
  ASSERT_EQ(curr_file_text(), "a.json");
  EXPECT_EQ(focus(), path_of({"main", "results", "results-add"}));
  press_in_focus("<Control-Key-w>");
  ASSERT_EQ(view().state(), "closed");

  // The torn-off menu is a window of its own; it has the keyboard when its entry is chosen.
  const std::string recent = interp->call({file_menu(), "entrycget", "Recent...", "-menu"});
  interp->call({recent, "invoke", "0"});  // the tear-off entry
  interp->update();
  std::string torn;
  for (const auto& child : interp->call_list({"winfo", "children", "."}))
    if (interp->call({"winfo", "class", child}) == "Menu" &&
        interp->call({"winfo", "toplevel", child}) == child && mapped(child))
      torn = child;
  ASSERT_NE(torn, "") << "no torn-off menu";
  interp->call({"focus", "-force", torn});
  interp->update();
  // Its entries: 0 is b.json (the newest after a.json was reopened), 1 is a.json.
  interp->call({torn, "invoke", interp->call({torn, "index", "b.json"})});
  interp->update();
  ASSERT_EQ(curr_file_text(), "b.json");
  EXPECT_EQ(focus(), path_of({"main", "results", "results-add"}));
  press_in_focus("<Control-Key-w>");
  EXPECT_EQ(view().state(), "closed");
  interp->call({"destroy", torn});
}

// The "*" says whether the document differs from its file: undo back to what was saved
// clears it, redo sets it again; after a further save the roles turn round.
TEST_F(KeyboardFocusTest, TheMarkFollowsSaveChangeUndoToSavedAndRedo) {
  start_with({{"A", "B", "C"}, {{"cost", 1}}, {}});
  ASSERT_EQ(curr_file_text(), "doc.json");
  dialog_events();
  click({"main", "results", "tasktable", "task-crit-0"});
  const std::string list = focus();
  const auto key = [&](const std::string& sequence) {
    interp->call({"event", "generate", list, sequence});
    interp->update();
  };
  key("<KeyPress-1>");  // an answer: the document differs from its file
  EXPECT_EQ(curr_file_text(), "*doc.json");
  key("<Control-z>");  // undone: exactly the file again
  EXPECT_EQ(curr_file_text(), "doc.json");
  EXPECT_FALSE(model().needs_save());
  key("<Control-y>");
  EXPECT_EQ(curr_file_text(), "*doc.json");
  EXPECT_EQ(view().state(), "modified");

  press(list, "<Control-Key-s>");
  EXPECT_EQ(curr_file_text(), "doc.json");
  key("<Control-z>");  // back before the save: differs from the file now
  EXPECT_EQ(curr_file_text(), "*doc.json");
  EXPECT_EQ(interp->call({file_menu(), "entrycget", "Save", "-state"}), "normal");
  key("<Control-y>");  // what was saved
  EXPECT_EQ(curr_file_text(), "doc.json");
  // The Save entry stays offered, as after any save.
  EXPECT_EQ(interp->call({file_menu(), "entrycget", "Save", "-state"}), "normal");
  key("<Escape>");
  // Nothing unsaved: Close asks nothing.
  press(".", "<Control-Key-w>");
  EXPECT_EQ(dialog_events(), Json::array());
  EXPECT_EQ(view().state(), "closed");
}

// Equal scores are listed in the document's task order, whatever order the table was in
// before, and the same after the document is saved and opened again.
TEST_F(KeyboardFocusTest, TiesStayInTaskOrderAcrossChangesSaveAndReopen) {
  start_with({{"A", "B", "C", "D"}, {{"cost", 1}}, {}});
  ASSERT_EQ(table_names(), (std::vector<std::string>{"A", "B", "C", "D"}));
  // D beats C, then C beats D: each time the loser drops below the other ties.
  model().comps.compare("c1", "t4", "t3", 1);
  view().update_results();
  EXPECT_EQ(table_names(), (std::vector<std::string>{"D", "A", "B", "C"}));
  model().comps.compare("c1", "t4", "t3", 0);
  view().update_results();
  EXPECT_EQ(table_names(), (std::vector<std::string>{"C", "A", "B", "D"}));
  model().comps.compare("c1", "t4", "t3", std::nullopt);
  view().update_results();
  EXPECT_EQ(table_names(), (std::vector<std::string>{"A", "B", "C", "D"}));
  // B beats A: B first, then A, C, D tied in task order.
  model().comps.compare("c1", "t2", "t1", 1);
  view().update_results();
  const std::vector<std::string> shown{"B", "A", "C", "D"};
  EXPECT_EQ(table_names(), shown);
  press(".", "<Control-Key-s>");
  press(".", "<Control-Key-w>");
  ASSERT_EQ(view().state(), "closed");
  queue_answer("doc.json", true);
  press(".", "<Control-Key-o>");
  ASSERT_EQ(curr_file_text(), "doc.json");
  EXPECT_EQ(table_names(), shown);
}

// Tab goes on through rows and columns out of view: the next control is scrolled into
// view first and takes the focus there, so the focus is never on a control nobody sees.
TEST_F(KeyboardFocusTest, TabScrollsTheNextControlIntoViewFirst) {
  TestDoc doc{{}, {}, {}};
  for (int i = 0; i < 40; ++i) doc.tasks.push_back("task" + std::to_string(i));
  for (int i = 0; i < 30; ++i) doc.crits.push_back({"criterion number " + std::to_string(i), 1});
  start_with(doc);
  interp->call({"wm", "geometry", ".", "950x500"});
  interp->update();
  const std::string table = parent_of({"main", "results", "tasktable", "task-name-0"});
  const auto children_of_class = [&](const std::string& cls) {
    std::vector<std::string> found;
    for (const auto& child : interp->call_list({"winfo", "children", table}))
      if (interp->call({"winfo", "class", child}) == cls) found.push_back(child);
    return found;
  };
  // Headings: Tab from the last one in view reaches the next, scrolled into view.
  // Found through Tk: a lookup by automation name would bring a heading into view itself.
  std::vector<std::string> heading_list(30);
  for (const auto& button : children_of_class("Button")) {
    const std::string text = interp->call({button, "cget", "-text"});
    if (text.rfind("criterion number ", 0) == 0)
      heading_list.at(std::stoi(text.substr(17))) = button;
  }
  ASSERT_FALSE(mapped(heading_list.back())) << "all columns fit; the test needs more";
  std::string visited = heading_list.front();
  interp->call({"focus", "-force", visited});
  interp->update();
  for (size_t i = 1; i < heading_list.size(); ++i) {
    press_in_focus("<Tab>");
    ASSERT_EQ(focus(), heading_list[i]) << i;
    EXPECT_TRUE(mapped(focus()));
  }
  // Back with Shift+Tab to the first heading, each in view when it has the focus.
  for (size_t i = heading_list.size() - 1; i > 0; --i) {
    press_in_focus("<Shift-Tab>");
    ASSERT_EQ(focus(), heading_list[i - 1]) << i;
    EXPECT_TRUE(mapped(focus()));
  }

  // Rows: from the name entry of the last row in view Tab reaches the next row's delete
  // button, scrolled into view.
  std::string last_shown;
  for (const auto& entry : children_of_class("Entry"))
    if (mapped(entry)) last_shown = entry;
  ASSERT_NE(last_shown, "");
  interp->call({"focus", "-force", last_shown});
  interp->update();
  const size_t unmapped_before = [&] {
    size_t n = 0;
    for (const auto& entry : children_of_class("Entry")) n += mapped(entry) ? 0 : 1;
    return n;
  }();
  ASSERT_GT(unmapped_before, 0u) << "all rows fit; the test needs more";
  press_in_focus("<Tab>");
  EXPECT_EQ(interp->call({"winfo", "class", focus()}), "Button");
  EXPECT_TRUE(mapped(focus()));
  EXPECT_EQ(interp->call({focus(), "cget", "-text"}), "*");
  press_in_focus("<Tab>");
  EXPECT_EQ(interp->call({"winfo", "class", focus()}), "Entry");
  EXPECT_TRUE(mapped(focus()));
  const int bottom = std::stoi(interp->call({"winfo", "rooty", focus()})) +
                     std::stoi(interp->call({"winfo", "height", focus()}));
  EXPECT_LE(bottom, std::stoi(interp->call({"winfo", "rooty", "."})) +
                        std::stoi(interp->call({"winfo", "height", "."})));
}

}  // namespace
}  // namespace ordinex::testing
