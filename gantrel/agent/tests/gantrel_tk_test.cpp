// The agent against a real Tk window under Xvfb: the screen report and the five actions.
#include "gantrel_tk.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gantrel/common/svc.h"
#include "spare_key.h"
#include "tk_gui_test.h"
#include "vorlec_logger/logger.h"

namespace {

using gantrel::GantrelTk;
using Json = GantrelTk::Json;
using tk::Widget;

// Common ground for the agent's tests. The test framework builds a new fixture object for each
// test, so names and the reported window never carry over from one test to the next.
class AgentTest : public tk::testing::GuiTest {
 protected:
  // The base set-up has to run first, because the lines after it already talk to the interpreter.
  // A derived fixture must call this one for the same reason.
  void SetUp() override {
    GuiTest::SetUp();
    interp->call({"wm", "title", ".", "Agent test"});
    interp->call({"wm", "geometry", ".", "400x300+10+20"});
    agent.set_window(Widget::root());
    agent.set_name(Widget::root(), "root");
  }

  // Makes the window visible so that coordinates and "winfo containing" are real.
  void show() {
    // Pending geometry work is run first, then the wait covers the time the display needs to map
    // the window. A failed ASSERT here leaves only this helper: the calling test is marked as
    // failed but still goes on.
    interp->update();
    ASSERT_TRUE(wait_for([&] { return interp->call({"winfo", "viewable", "."}) == "1"; }));
  }

  // The screen point at the centre of a widget.
  Json at(const Widget& w) {
    // Uses integer division, so a widget at root x 30 with width 101 gives 30 + 50 = 80. The
    // numbers mean something only once the widget is laid out on screen, so call show() before
    // this.
    int x = w.winfo_int("rootx") + w.winfo_int("width") / 2;
    int y = w.winfo_int("rooty") + w.winfo_int("height") / 2;
    return Json{{"x", x}, {"y", y}};
  }

  // {"cmd": name} followed by the members of each part, in order.
  static Json command(const std::string& name, const Json& point,
                      const Json& more = Json::object()) {
    // The result keeps the order of insertion: a point and a msg give cmd, x, y, msg. A member of
    // a later part replaces one of the same name from an earlier part.
    Json cmd{{"cmd", name}};
    for (const Json* part : {&point, &more})
      for (auto& [key, value] : part->items()) cmd[key] = value;
    return cmd;
  }

  // Returns the first direct child with that name, or null; it does not search deeper. Unnamed
  // widgets all share the name "<unknown>", so looking one up is exact only where a single unnamed
  // child exists. The pointer leads into the given report and dies with it, or when the report is
  // assigned anew.
  static const Json* find_child(const Json& node, const std::string& name) {
    // The node is const, so the subscript cannot add a missing member: a node passed here must
    // already have "children", and each child a "name".
    for (const auto& child : node["children"])
      if (child["name"] == name) return &child;
    return nullptr;
  }

  // Gives the member names in the order in which the object holds them, so one comparison with a
  // Keys list checks order, missing members and surplus members together.
  static std::vector<std::string> keys(const Json& node) {
    std::vector<std::string> out;
    for (auto& [key, value] : node.items()) out.push_back(key);
    return out;
  }

  GantrelTk agent;
};

using Keys = std::vector<std::string>;

// The fixture's set-up never stores this pointer itself, so the agent must have put its own
// address there by the time set-up is done.
TEST_F(AgentTest, RegistersItselfInThePackageRegistry) { EXPECT_EQ(gantrel::svc::gantrel, &agent); }

TEST_F(AgentTest, ReportHasMembersInOrderWithClassValueStateAndCoordinates) {
  Widget frame = Widget::create("frame", Widget::root(), {"-width", "200", "-height", "100"});
  frame.place({"-x", "5", "-y", "7"});
  // The frame is placed without a width or height and so takes its requested size. Packing the
  // label would shrink that request to the label's size and break the 200 and 100 used in the
  // coordinate check.
  interp->call({"pack", "propagate", frame.path(), "0"});  // keep the frame 200x100
  agent.set_name(frame, "panel");
  Widget label = Widget::create("label", frame, {"-text", "Hello", "-state", "disabled"});
  label.pack();
  agent.set_name(label, "greeting");
  show();

  auto report = agent.get_screen();
  ASSERT_TRUE(report);
  // The window node has a title and a geometry where the nodes of ordinary widgets have a value
  // and a state.
  EXPECT_EQ(keys(*report), (Keys{"class", "name", "title", "geometry", "coordinates", "children"}));
  EXPECT_EQ((*report)["class"], "Tk");
  EXPECT_EQ((*report)["name"], "root");
  EXPECT_EQ((*report)["title"], "Agent test");
  // Compared with Tk's own answer instead of the geometry asked for in set-up, which a window
  // manager is free to change.
  EXPECT_EQ((*report)["geometry"], interp->call({"wm", "geometry", "."}));

  const Json* panel = find_child(*report, "panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(keys(*panel), (Keys{"class", "name", "value", "state", "coordinates", "children"}));
  EXPECT_EQ((*panel)["class"], "Frame");
  // A frame has neither a text nor a state option, and the report says so with the placeholder
  // instead of dropping the members.
  EXPECT_EQ((*panel)["value"], "<unknown>");
  EXPECT_EQ((*panel)["state"], "<unknown>");
  // The second corner is the first plus the full size, not the last pixel inside: a 200 wide frame
  // at x1 = 15 ends at x2 = 215.
  int x1 = frame.winfo_int("rootx"), y1 = frame.winfo_int("rooty");
  EXPECT_EQ((*panel)["coordinates"],
            (Json{{"x1", x1}, {"y1", y1}, {"x2", x1 + 200}, {"y2", y1 + 100}}));
  EXPECT_EQ(keys((*panel)["coordinates"]), (Keys{"x1", "y1", "x2", "y2"}));

  const Json* greeting = find_child(*panel, "greeting");
  ASSERT_TRUE(greeting);
  EXPECT_EQ((*greeting)["class"], "Label");
  EXPECT_EQ((*greeting)["value"], "Hello");
  EXPECT_EQ((*greeting)["state"], "disabled");
}

TEST_F(AgentTest, UnnamedFrameIsUnknownAndItsChildrenAreStillReported) {
  Widget frame = Widget::create("frame", Widget::root());
  frame.pack();
  Widget button = Widget::create("button", frame, {"-text", "Go"});
  button.pack();
  agent.set_name(button, "go");
  show();

  auto report = agent.get_screen();
  ASSERT_TRUE(report);
  // The frame is the root's only child, so the placeholder name finds exactly this one. The named
  // button must still hang below it, which shows that a missing name does not cut off a subtree.
  const Json* unnamed = find_child(*report, "<unknown>");
  ASSERT_TRUE(unnamed);
  EXPECT_EQ((*unnamed)["class"], "Frame");
  const Json* go = find_child(*unnamed, "go");
  ASSERT_TRUE(go);
  EXPECT_EQ((*go)["class"], "Button");
  EXPECT_EQ((*go)["value"], "Go");
  // The test never sets a state; "normal" is Tk's default, read from the widget.
  EXPECT_EQ((*go)["state"], "normal");
}

TEST_F(AgentTest, DrawnPartsFollowTheOwnersWidgetChildrenUntilRemoved) {
  Widget canvas = Widget::create("canvas", Widget::root());
  canvas.pack();
  agent.set_name(canvas, "board");
  // The button is never handed to a geometry manager, so it is not on screen, yet the report is
  // expected to list it.
  Widget button = Widget::create("button", canvas, {"-text", "Go"});
  agent.set_name(button, "go");
  int asked = 0;
  // The reporter returns an array of ready-made nodes, which are appended to the canvas's children
  // as they are. It holds a reference to a local counter, so it must not be asked again once the
  // test body has ended.
  agent.add_parts_reporter(canvas, [&] {
    ++asked;
    return Json::array({Json{{"class", "CanvasText"}, {"name", "cell-0"}, {"value", "7"}}});
  });
  show();

  auto report = agent.get_screen();
  ASSERT_TRUE(report);
  const Json* board = find_child(*report, "board");
  ASSERT_TRUE(board);
  ASSERT_EQ((*board)["children"].size(), 2u);
  EXPECT_EQ((*board)["children"][0]["name"], "go");  // the widgets first
  EXPECT_EQ((*board)["children"][1]["name"], "cell-0");
  EXPECT_EQ((*board)["children"][1]["value"], "7");
  EXPECT_EQ(asked, 1);  // asked at every report, not before

  agent.remove_parts_reporter(canvas);
  // Assigning the new report destroys the old one, and with it the node that board points to. The
  // lookup has to be repeated before board is used again.
  report = agent.get_screen();
  ASSERT_TRUE(report);
  board = find_child(*report, "board");
  ASSERT_TRUE(board);
  ASSERT_EQ((*board)["children"].size(), 1u);
  // The count stays at 1 although a second report was made, so the removed reporter was not even
  // called.
  EXPECT_EQ(asked, 1);
}

TEST_F(AgentTest, ValuesByClass) {
  Widget entry = Widget::create("entry", Widget::root());
  Widget text = Widget::create("text", Widget::root());
  Widget listbox = Widget::create("listbox", Widget::root());
  // The last two rows hold a space and an unbalanced brace. They come back intact only if the
  // agent reads Tk's answer as a proper Tcl list; splitting at spaces would turn "two words" into
  // two rows.
  listbox.call({"insert", "end", "one", "two words", "{x"});
  Widget combo =
      Widget::create("ttk::combobox", Widget::root(), {"-values", "a b", "-state", "readonly"});
  combo.call({"set", "b"});
  Widget radio = Widget::create("radiobutton", Widget::root(), {"-text", "Pick"});
  for (auto* w : {&entry, &text, &listbox, &combo, &radio}) w->pack();
  agent.set_name(entry, "entry");
  agent.set_name(text, "text");
  agent.set_name(listbox, "list");
  agent.set_name(combo, "combo");
  agent.set_name(radio, "radio");

  // The window is deliberately not shown with show() here: class, value and state do not depend on
  // the widgets being drawn.
  auto report = agent.get_screen();
  ASSERT_TRUE(report);
  struct Case {
    std::string name, cls;
    Json value;
    std::string state;
  };
  // The value's form depends on the class. The empty text widget gives "\n" because Tk always
  // keeps a final newline there, the listbox gives an array of all its rows, and the combobox
  // gives its current text, not its list of choices.
  for (const auto& c :
       std::vector<Case>{{"entry", "Entry", "", "normal"},
                         {"text", "Text", "\n", "normal"},
                         {"list", "Listbox", Json{"one", "two words", "{x"}, "normal"},
                         {"combo", "TCombobox", "b", "readonly"},
                         {"radio", "Radiobutton", "Pick", "normal"}}) {
    const Json* node = find_child(*report, c.name);
    ASSERT_TRUE(node) << c.name;
    EXPECT_EQ((*node)["class"], c.cls) << c.name;
    EXPECT_EQ((*node)["value"], c.value) << c.name;
    EXPECT_EQ((*node)["state"], c.state) << c.name;
  }
}

TEST_F(AgentTest, WithoutWindowThereIsNoReport) {
  // This agent never gets a set_window call, so get_screen answers with an empty optional and not
  // with an empty object.
  GantrelTk other;
  EXPECT_FALSE(other.get_screen());
}

TEST_F(AgentTest, NameIsForgottenWhenTheWidgetIsDestroyed) {
  Widget label = Widget::create("label", Widget::root());
  agent.set_name(label, "first");
  // Naming a widget twice is allowed, and the later name replaces the earlier one.
  agent.set_name(label, "second");
  EXPECT_EQ(agent.name_of(label.path()), "second");
  label.destroy();
  // A Widget object still knows its path after destroy(), and name_of takes just that path, so
  // asking about a dead widget is valid and gives the placeholder.
  EXPECT_EQ(agent.name_of(label.path()), "<unknown>");
  // A new widget at the same path starts unnamed and can be named again.
  interp->call({"label", label.path()});
  EXPECT_EQ(agent.name_of(label.path()), "<unknown>");
  // The old Widget object serves for the new widget too, since both have the same path. Naming it
  // again must work as it does for a path never seen before.
  agent.set_name(label, "third");
  EXPECT_EQ(agent.name_of(label.path()), "third");
}

// Widgets of a named toplevel are forgotten through the toplevel's own binding: destroyed
// alone or with their toplevel, and also once the toplevel has been made anew unnamed.
TEST_F(AgentTest, NamesInAnotherToplevelAreForgottenWhenDestroyed) {
  // Round 0 names the toplevel and round 1 does not, at the same path. Tk drops a window's
  // bindings when it is destroyed, so in round 1 naming the children must set up the toplevel's
  // binding again; a note that this path is already bound would be out of date.
  for (int round = 0; round < 2; ++round) {
    Widget top = Widget::create("toplevel", Widget::root(), {}, "top");
    if (round == 0) agent.set_name(top, "top");
    Widget frame = Widget::create("frame", top);
    Widget label = Widget::create("label", frame);
    agent.set_name(frame, "frame");
    agent.set_name(label, "label");
    label.destroy();
    EXPECT_EQ(agent.name_of(label.path()), "<unknown>") << round;
    // The toplevel's binding also fires for the widgets inside it, so the label's end must remove
    // the label's name alone and leave its parent's.
    EXPECT_EQ(agent.name_of(frame.path()), "frame") << round;
    // Destroying the toplevel takes the frame with it, and the name of each must go, though only
    // the toplevel was destroyed by hand.
    top.destroy();
    EXPECT_EQ(agent.name_of(frame.path()), "<unknown>") << round;
    EXPECT_EQ(agent.name_of(top.path()), "<unknown>") << round;
  }
}

TEST_F(AgentTest, NamingAWidgetThatDoesNotExistFailsAndKeepsNothing) {
  // The path names no window, so Tk raises an error. The name must not stay behind in the agent,
  // or a widget made later at this path would start out as "ghost".
  EXPECT_THROW(agent.set_name(Widget(".nowhere"), "ghost"), tk::Error);
  EXPECT_EQ(agent.name_of(".nowhere"), "<unknown>");
}

TEST_F(AgentTest, DestroyingAChildKeepsTheRootName) {
  Widget label = Widget::create("label", Widget::root());
  agent.set_name(label, "x");
  label.destroy();
  // A binding on "." also receives the Destroy events of the widgets inside that window. The
  // handler must forget the widget the event is about, not the one that carries the binding.
  EXPECT_EQ(agent.name_of("."), "root");
}

// A menu bar with a tear-off entry, a File cascade (command, separator, command) and a
// Help command; the File menu is a child of the menu bar.
class MenuTest : public AgentTest {
 protected:
  // Builds on the base set-up, then attaches the menu bar to the window and hands it to the agent.
  // The order in which entries are added fixes the indexes and handles the tests expect.
  void SetUp() override {
    AgentTest::SetUp();
    // The tear-off entry takes index 0, so File lands at index 1 and Help at index 2.
    menubar = Widget::create("menu", Widget::root(), {"-tearoff", "1"});
    file = Widget::create("menu", menubar, {"-tearoff", "0"});
    menubar.call({"add", "cascade", "-label", "File", "-menu", file.path()});
    menubar.call({"add", "command", "-label", "Help", "-state", "disabled"});
    file.call(
        {"add", "command", "-label", "Open", "-command", interp->add_command([&] { opened++; })});
    // The separator occupies index 1 of the File menu, which pushes Save to index 2.
    file.call({"add", "separator"});
    file.call(
        {"add", "command", "-label", "Save", "-command", interp->add_command([&] { saved++; })});
    interp->call({".", "configure", "-menu", menubar.path()});
    agent.set_name(menubar, "menubar");
    agent.set_menu(menubar);
  }
  Widget menubar, file;
  // Raised by the menu commands themselves, so a test can tell which entry really ran and how
  // often.
  int opened = 0, saved = 0;
};

TEST_F(MenuTest, MenuEntriesAreReportedWithIndexesAndHandles) {
  auto report = agent.get_screen();
  ASSERT_TRUE(report);
  // Tk's clones of the menu bar (paths with '#') are left out: one menu node only.
  ASSERT_EQ((*report)["children"].size(), 1u);
  const Json& bar = (*report)["children"][0];
  // A menu node lists its entries under "menu" where other widgets have a value and a state.
  EXPECT_EQ(keys(bar), (Keys{"class", "name", "menu", "coordinates", "children"}));
  EXPECT_EQ(bar["class"], "Menu");
  // Tear-off and separator are left out of the list and use up no handle, but they still count in
  // the index. Handles run through the menu bar's entries first (0 and 1), then on into the File
  // menu (2 and 3).
  EXPECT_EQ(bar["menu"], (Json::parse(R"([
    {"index": 1, "type": "cascade", "label": "File", "state": "normal", "wgt_hash": 0},
    {"index": 2, "type": "command", "label": "Help", "state": "disabled", "wgt_hash": 1}])")));
  EXPECT_EQ(keys(bar["menu"][0]), (Keys{"index", "type", "label", "state", "wgt_hash"}));
  ASSERT_EQ(bar["children"].size(), 1u);
  const Json& file_node = bar["children"][0];
  EXPECT_EQ(file_node["name"], "<unknown>");
  EXPECT_EQ(file_node["menu"][0]["label"], "Open");
  EXPECT_EQ(file_node["menu"][0]["wgt_hash"], 2);
  EXPECT_EQ(file_node["menu"][1]["label"], "Save");
  EXPECT_EQ(file_node["menu"][1]["index"], 2);
  EXPECT_EQ(file_node["menu"][1]["wgt_hash"], 3);
  // Four handles were given out, 0 to 3, so the counter stands at the next free one.
  EXPECT_EQ(agent.menu_hash_key(), 4);
}

TEST_F(MenuTest, EveryReportGivesFreshHandlesAndOldOnesStillWork) {
  auto first = agent.get_screen();
  auto second = agent.get_screen();
  ASSERT_TRUE(first && second);
  // Path to the entry: menu bar, File menu, second reported entry. That is Save, because the
  // separator is not listed. Its handle is 3 in the first report and 3 + 4 = 7 in the second, as
  // each report uses four.
  Json save_old = (*first)["children"][0]["children"][0]["menu"][1]["wgt_hash"];
  Json save_new = (*second)["children"][0]["children"][0]["menu"][1]["wgt_hash"];
  EXPECT_EQ(save_old, 3);
  EXPECT_EQ(save_new, 7);

  // The path is informative only: the handle decides.
  auto answer = agent.menu_invoke(
      Json{{"cmd", "menu_click"}, {"menu_path", {"File", "Open"}}, {"wgt_hash", save_old}});
  EXPECT_EQ(answer, (Json{{"rsp", "menu_click"}, {"value", "ack"}}));
  // The command named Open in its path but carried Save's handle, and only Save ran.
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(opened, 0);
  // Leaving out the path altogether is accepted as well.
  EXPECT_TRUE(agent.menu_invoke(Json{{"cmd", "menu_click"}, {"wgt_hash", save_new}}));
  EXPECT_EQ(saved, 2);
}

TEST_F(AgentTest, EmptyMenuReportsOnlyClassNameAndEmptyMenu) {
  Widget empty = Widget::create("menu", Widget::root(), {"-tearoff", "0"});
  auto report = agent.get_screen();
  ASSERT_TRUE(report);
  const Json* node = find_child(*report, "<unknown>");
  ASSERT_TRUE(node);
  // The whole node is compared, so this also shows that a menu without entries has no
  // "coordinates" and no "children" member. Code that walks a report cannot count on either being
  // there.
  EXPECT_EQ(*node, (Json{{"class", "Menu"}, {"name", "<unknown>"}, {"menu", Json::array()}}));
}

TEST_F(AgentTest, ClickLeftRunsTheButtonsCommand) {
  int pressed = 0;
  Widget button =
      Widget::create("button", Widget::root(),
                     {"-text", "Go", "-command", interp->add_command([&] { pressed++; })});
  button.pack();
  show();
  auto answer = agent.click_left(command("click_left", at(button)));
  // "widget" lists the names from the window down to the widget that was hit; the button has none,
  // hence the placeholder at the end.
  EXPECT_EQ(answer, (Json{{"rsp", "click_left"},
                          {"value", "ack"},
                          {"widget", Json::array({"root", "<unknown>"})}}));
  // No event loop is run between the click and this check, so the button's command must have
  // finished before click_left returned.
  EXPECT_EQ(pressed, 1);
}

// The click events carry the point relative to the widget as their x and y, as Tk's own
// bindings read them, and the command's screen point as root x and y.
TEST_F(AgentTest, ClickLeftGivesTheWidgetRelativePointAndTheScreenPoint) {
  Widget frame = Widget::create("frame", Widget::root(), {"-width", "100", "-height", "60"});
  frame.place({"-x", "30", "-y", "40"});
  std::vector<std::vector<std::string>> seen;
  // One handler records all three events, each as widget x, widget y, screen x, screen y.
  for (const char* event : {"<Enter>", "<Button-1>", "<ButtonRelease-1>"})
    frame.bind(event,
               [&](const tk::Args& a) {
                 seen.push_back(a);
                 return std::string();
               },
               {"%x", "%y", "%X", "%Y"});
  show();
  // The point is 10 right of and 20 below the frame's own corner, so the events must say 10 and 20
  // wherever the window sits on the screen.
  int x = frame.winfo_int("rootx") + 10, y = frame.winfo_int("rooty") + 20;
  ASSERT_TRUE(agent.click_left(Json{{"cmd", "click_left"}, {"x", x}, {"y", y}}));
  std::vector<std::string> point{"10", "20", std::to_string(x), std::to_string(y)};
  // Exactly three equal records are expected: one entry of the pointer, one press and one release,
  // all at the same point.
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{point, point, point}));
}

// Tk's class bindings act where the click lands: a click in a scroll bar's trough below the
// slider pages the list down, a click in an entry puts the cursor at that character.
TEST_F(AgentTest, ClicksLandWhereAimed) {
  Widget list = Widget::create("listbox", Widget::root(), {"-height", "5"});
  Widget bar = Widget::create("scrollbar", Widget::root(), {"-orient", "vertical"});
  // The two widgets are wired both ways: the list tells the bar where its slider belongs, and the
  // bar's command scrolls the list. Without the first, the slider would not reflect that only 5 of
  // the 60 rows are visible.
  list.configure({"-yscrollcommand", bar.path() + " set"});
  bar.configure({"-command", list.path() + " yview"});
  for (int i = 0; i < 60; ++i) list.call({"insert", "end", "row " + std::to_string(i)});
  Widget entry = Widget::create("entry", Widget::root(), {"-font", "TkFixedFont", "-width", "20"});
  entry.call({"insert", "0", "abcdefghij"});
  list.pack({"-side", "left"});
  bar.pack({"-side", "left", "-fill", "y"});
  entry.pack({"-side", "left"});
  show();
  ASSERT_EQ(list.call({"nearest", "0"}), "0");
  // Low in the trough, well below the slider at the top.
  int x = bar.winfo_int("rootx") + bar.winfo_int("width") / 2;
  // The point has to miss the arrow at the bottom of the bar as well as the slider, since the
  // arrow scrolls by a single row and the check below asks for at least three.
  int y = bar.winfo_int("rooty") + bar.winfo_int("height") - 25;
  ASSERT_EQ(agent.click_left(Json{{"cmd", "click_left"}, {"x", x}, {"y", y}})->value("value", ""),
            "ack");
  interp->update();
  // One page of a five-row list is three rows (Tk keeps two for context).
  EXPECT_GE(std::stoi(list.call({"nearest", "0"})), 3) << "the list did not page down";

  // The right half of the fifth character ("e"): the cursor goes after it, before "f".
  int char_width = std::stoi(interp->call({"font", "measure", "TkFixedFont", "0"}));
  // The text begins inside the border and the highlight ring, so both are added before characters
  // are counted off.
  int border = std::stoi(entry.cget("-borderwidth")) + std::stoi(entry.cget("-highlightthickness"));
  // Skips four whole characters and goes three quarters into the fifth. With 8 pixel characters
  // that is 32 + 6 + 1 = 39 pixels into the text. The fixed-width font makes one measured
  // character valid for all.
  int ex = entry.winfo_int("rootx") + border + 4 * char_width + char_width * 3 / 4 + 1;
  int ey = entry.winfo_int("rooty") + entry.winfo_int("height") / 2;
  ASSERT_TRUE(agent.click_left(Json{{"cmd", "click_left"}, {"x", ex}, {"y", ey}}));
  EXPECT_EQ(entry.call({"index", "insert"}), "5");
}

TEST_F(AgentTest, SetTextTypesEachCharacterAsItsKey) {
  Widget entry = Widget::create("entry", Widget::root());
  entry.pack();
  // The old text must be gone at the end, which shows that set_text replaces the content and does
  // not append to it.
  entry.call({"insert", "0", "old"});
  std::vector<std::string> keysyms;
  // A binding on the widget runs before the Entry class binding that inserts the character.
  // Returning an empty string lets the event go on to it, so recording does not disturb the
  // typing.
  entry.bind("<KeyPress>",
             [&](const tk::Args& a) {
               keysyms.push_back(a.at(0));
               return std::string();
             },
             {"%K"});
  show();
  auto answer = agent.set_text(command("set_text", at(entry), {{"msg", "a<b c"}}));
  EXPECT_EQ(answer, (Json{{"rsp", "set_text"},
                          {"value", "ack"},
                          {"widget", Json::array({"root", "<unknown>"})}}));
  EXPECT_EQ(entry.call({"get"}), "a<b c");
  // There are five characters and five key presses. Clearing the old text therefore raised no key
  // press of its own.
  EXPECT_EQ(keysyms, (std::vector<std::string>{"a", "less", "b", "space", "c"}));
}

TEST_F(AgentTest, SetTextEditingKeysAndEmptyText) {
  Widget entry = Widget::create("entry", Widget::root());
  Widget text = Widget::create("text", Widget::root(), {"-height", "3"});
  entry.pack();
  text.pack();
  show();
  Json cmd = command("set_text", at(entry));
  // Traced: "abd", left puts the cursor before d, c gives "abcd", right moves behind d, backspace
  // removes it, X gives "abcX". The literal is split because c is a hexadecimal digit and would
  // otherwise be read as part of the escape before it.
  cmd["msg"] =
      "abd\x01"
      "c\x02\x08"
      "X";  // type abd, left, c, right, backspace, X
  ASSERT_TRUE(agent.set_text(cmd));
  EXPECT_EQ(entry.call({"get"}), "abcX");

  // An empty message is a valid command that clears the field, not a missing one.
  cmd["msg"] = "";
  ASSERT_TRUE(agent.set_text(cmd));
  EXPECT_EQ(entry.call({"get"}), "");

  text.call({"insert", "1.0", "old text"});
  Json on_text = command("set_text", at(text));
  on_text["msg"] = "one\ntwo";
  ASSERT_TRUE(agent.set_text(on_text));
  // The line feed in the message starts a new line in a text widget. The newline at the very end
  // is Tk's own and was not typed.
  EXPECT_EQ(text.call({"get", "1.0", "end"}), "one\ntwo\n");
}

TEST_F(AgentTest, LboxSelectSelectsInOrderAndAlwaysRaisesTheEvent) {
  Widget listbox = Widget::create("listbox", Widget::root(), {"-selectmode", "multiple"});
  listbox.call({"insert", "end", "a", "b", "c", "d"});
  listbox.pack();
  int events = 0;
  listbox.bind("<<ListboxSelect>>", [&](const tk::Args&) {
    events++;
    return std::string();
  });
  show();
  Json cmd = command("lbox_select", at(listbox));
  // Rows count from 0, so this picks d and b. Tk lists the selection in ascending order, whatever
  // the order of the request.
  cmd["opt_id"] = {3, 1};
  ASSERT_EQ(agent.lbox_select(cmd), (Json{{"rsp", "lbox_select"},
                                          {"value", "ack"},
                                          {"widget", Json::array({"root", "<unknown>"})}}));
  EXPECT_EQ(listbox.call({"curselection"}), "1 3");
  // One event is raised for the whole command, not one for each selected row.
  EXPECT_EQ(events, 1);

  // An empty list clears the selection, and the event is raised for that too.
  cmd["opt_id"] = Json::array();
  ASSERT_TRUE(agent.lbox_select(cmd));
  EXPECT_EQ(listbox.call({"curselection"}), "");
  EXPECT_EQ(events, 2);
}

TEST_F(AgentTest, ComboboxSetTakesAnyTextAndRaisesTheEvent) {
  Widget combo = Widget::create("ttk::combobox", Widget::root(),
                                {"-values", "red green", "-state", "readonly"});
  combo.pack();
  std::string seen;
  combo.bind("<<ComboboxSelected>>", [&](const tk::Args&) {
    // The text is read inside the handler, so the check passes only if the value is set before the
    // event is raised.
    seen = combo.call({"get"});
    return std::string();
  });
  show();
  Json cmd = command("combobox_set", at(combo));
  // This text is not among the choices and the combobox is read-only, yet it is accepted. The
  // square brackets would start a command substitution if the text were pasted into a Tcl script,
  // so it has to travel as one plain argument.
  cmd["opt_id"] = "blue [x]";
  ASSERT_EQ(agent.combobox_set(cmd), (Json{{"rsp", "combobox_set"},
                                           {"value", "ack"},
                                           {"widget", Json::array({"root", "<unknown>"})}}));
  EXPECT_EQ(seen, "blue [x]");
}

// Every action that cannot be carried out answers "nak" at once with its reason (also
// written to the log) and leaves the agent usable.
TEST_F(AgentTest, FailedActionsAnswerNakWithTheirReason) {
  auto* log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");  // never deleted
  // The agent logs through this shared pointer, so the test reads back what the agent wrote
  // without handing it a logger directly.
  gantrel::svc::logger = log;
  Widget label = Widget::create("label", Widget::root(), {"-text", "L"});
  Widget entry = Widget::create("entry", Widget::root());
  label.pack();
  entry.pack();
  show();
  Json on_label = at(label), on_entry = at(entry);
  struct Case {
    const char* what;
    // A pointer to a member function lets one loop drive all the actions, since they share the
    // same signature.
    std::optional<Json> (GantrelTk::*action)(const Json&);
    Json cmd;
    // Looked for as a part of the reason, so it may be just the stable piece of a longer message
    // from Tk.
    std::string reason;
  };
  // The cases cover a point that hits nothing, members that are missing or of the wrong type, a
  // widget of the wrong class, and unknown handles, keysyms and modifiers. A fractional coordinate
  // such as 1.5 is refused, not rounded.
  std::vector<Case> cases{
      {"click outside", &GantrelTk::click_left,
       Json{{"cmd", "click_left"}, {"x", 5000}, {"y", 5000}}, "no widget at 5000,5000"},
      {"missing y", &GantrelTk::click_left, Json{{"cmd", "click_left"}, {"x", 1}},
       "member y is missing"},
      {"fractional x", &GantrelTk::click_left, Json{{"cmd", "click_left"}, {"x", 1.5}, {"y", 1}},
       "member x is not an integer"},
      {"type into label", &GantrelTk::set_text, command("set_text", on_label, {{"msg", "a"}}),
       "a widget of class Label takes no text"},
      {"missing msg", &GantrelTk::set_text, command("set_text", on_entry), "member msg is missing"},
      {"select on label", &GantrelTk::lbox_select,
       command("lbox_select", on_label, {{"opt_id", {0}}}), "bad option \"selection\""},
      {"combobox on entry", &GantrelTk::combobox_set,
       command("combobox_set", on_entry, {{"opt_id", "x"}}), "bad option \"set\""},
      {"unknown handle", &GantrelTk::menu_invoke, Json{{"cmd", "menu_click"}, {"wgt_hash", 99}},
       "unknown wgt_hash 99"},
      {"missing handle", &GantrelTk::menu_invoke, Json{{"cmd", "menu_click"}},
       "member wgt_hash is missing"},
      {"misspelt keysym", &GantrelTk::key, Json{{"cmd", "key"}, {"keysym", "Retrun"}},
       "keysym Retrun names no key"},
      {"unknown modifier", &GantrelTk::key,
       Json{{"cmd", "key"}, {"keysym", "z"}, {"modifiers", {"Ctrl"}}},
       "modifier \"Ctrl\" is none of Control, Shift, Alt"},
  };
  for (const auto& c : cases) {
    // Emptied before each action so that the count of one line below belongs to this case alone.
    log->ut_clear();
    auto answer = (agent.*c.action)(c.cmd);
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ((*answer)["rsp"], c.cmd["cmd"]) << c.what;
    EXPECT_EQ((*answer)["value"], "nak") << c.what;
    EXPECT_NE((*answer).value("reason", "").find(c.reason), std::string::npos)
        << c.what << ": " << answer->dump();
    auto lines = log->ut_lines();
    ASSERT_EQ(lines.size(), 1u) << c.what;
    // The log line joins the command's name and the reason, as in "click_left failed: no widget at
    // 5000,5000".
    EXPECT_NE(lines[0].find(c.cmd["cmd"].get<std::string>() + " failed: " + c.reason),
              std::string::npos)
        << lines[0];
  }
  // Still serving.
  EXPECT_EQ(agent.set_text(command("set_text", on_entry, {{"msg", "ok"}}))->value("value", ""),
            "ack");
  // The pointer is shared by the whole process, so it is cleared to keep later tests from writing
  // to this log.
  gantrel::svc::logger = nullptr;
}

// Every printable ASCII character types itself into an entry, whatever its keysym name.
TEST_F(AgentTest, SetTextTypesEveryPrintableAsciiCharacter) {
  Widget entry = Widget::create("entry", Widget::root());
  entry.pack();
  std::vector<std::string> keysyms;
  entry.bind("<KeyPress>",
             [&](const tk::Args& a) {
               keysyms.push_back(a.at(0));
               return std::string();
             },
             {"%K"});
  show();
  struct Case {
    std::string msg, keysym;
  };
  std::vector<Case> cases{{"x-y/z", ""}};
  // Runs from the space up to 0x7e, which makes 95 one-character messages. The end value 0x7f is a
  // control character and is left out; it also still fits a signed char, so the loop ends.
  for (char ch = 0x20; ch < 0x7f; ++ch) cases.push_back({std::string(1, ch), ""});
  // Key names are checked for this sample only. For the other messages the loop checks just the
  // text that ends up in the field.
  const std::map<std::string, std::string> named{
      {" ", "space"},     {"-", "minus"},      {"[", "bracketleft"},
      {",", "comma"},     {".", "period"},     {"/", "slash"},
      {"{", "braceleft"}, {"\\", "backslash"}, {"\"", "quotedbl"},
      {"<", "less"},      {"'", "apostrophe"}, {"~", "asciitilde"},
      {"a", "a"},         {"Z", "Z"},          {"7", "7"}};
  for (const auto& c : cases) {
    keysyms.clear();
    EXPECT_TRUE(agent.set_text(command("set_text", at(entry), {{"msg", c.msg}}))) << c.msg;
    // Each message replaces the one before it in the same entry, so a character that typed nothing
    // would show up here as an empty field.
    EXPECT_EQ(entry.call({"get"}), c.msg);
    if (auto it = named.find(c.msg); it != named.end()) {
      EXPECT_EQ(keysyms, std::vector<std::string>{it->second}) << c.msg;
    }
  }
}

// Characters the keyboard map has no key for are typed through a spare keycode, which is
// given back afterwards; a Tab moves the focus on as a person's Tab does, and the answer
// then says what the field holds; control characters without a key stop the typing.
TEST_F(AgentTest, SetTextTypesAnyCharacterAndSaysWhatTheFieldHolds) {
  Widget entry = Widget::create("entry", Widget::root());
  Widget text = Widget::create("text", Widget::root(), {"-height", "3"});
  entry.pack();
  text.pack();
  show();
  const unsigned long e_acute = gantrel::SpareKey::keysym_of("U00E9");
  // A condition for the rest of the test: if the map already had a key for this character, the
  // spare keycode would not be needed for it, and the later check that it was given back would
  // fail.
  ASSERT_FALSE(gantrel::SpareKey::has_key(e_acute)) << "this display's keyboard map types \"é\"";
  // The messages hold UTF-8 sequences of two and three bytes, some next to characters that have
  // ordinary keys, so both ways of typing must work within one message and keep the order.
  for (const char* msg : {"Caf\xc3\xa9 filter", "\xe6\x9d\xb1\xe4\xba\xac", "\xe2\x82\xac 5"}) {
    auto answer = agent.set_text(command("set_text", at(entry), {{"msg", msg}}));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, (Json{{"rsp", "set_text"},
                             {"value", "ack"},
                             {"widget", Json::array({"root", "<unknown>"})}}))
        << answer->dump();
    EXPECT_EQ(entry.call({"get"}), msg);
  }
  // The spare keycode was given back: still no key yields "é".
  EXPECT_FALSE(gantrel::SpareKey::has_key(e_acute));

  // The "a" goes into the entry, then the Tab moves the focus to the text widget, so the "b" can
  // no longer reach the entry. The answer is "nak" because the field does not hold the whole
  // message.
  auto tabbed = agent.set_text(command("set_text", at(entry), {{"msg", "a\tb"}}));
  ASSERT_TRUE(tabbed);
  EXPECT_EQ((*tabbed)["value"], "nak");
  EXPECT_EQ((*tabbed)["reason"], "the field holds \"a\", not \"a\\tb\"");
  EXPECT_EQ(entry.call({"get"}), "a");
  EXPECT_EQ(interp->call({"focus"}), text.path()) << "Tab moves the focus on";

  // The same Tab is typed as a character here, since a text widget inserts it. The carriage return
  // ends a line and reads back as "\n", and that difference must not turn the answer into a "nak".
  ASSERT_EQ(agent.set_text(command("set_text", at(text), {{"msg", "a\rb\tc"}}))->value("value", ""),
            "ack");
  EXPECT_EQ(text.call({"get", "1.0", "end"}), "a\nb\tc\n");
  // One message each with a control character, with delete and with a byte that never occurs in
  // UTF-8. The literals are split because c and d are hexadecimal digits and would be taken into
  // the escapes.
  for (const char* msg : {"ab\x03"
                          "cd",
                          "ab\x7f"
                          "cd",
                          "ab\xff"
                          "cd"}) {
    Json cmd = command("set_text", at(entry));
    cmd["msg"] = msg;
    // The typing stops at the bad character: "cd" is never typed, and the "ab" before it is not
    // taken back.
    EXPECT_EQ(agent.set_text(cmd)->value("value", ""), "nak") << msg;
    EXPECT_EQ(entry.call({"get"}), "ab") << msg;  // what was typed before stays
  }
}

}  // namespace
