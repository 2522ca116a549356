// The main window driven as a test driver would: through the agent's screen report and
// menu entries, with dialog answers queued in the verification hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/app_status.h"
#include "common/ver_tester.h"
#include "common/window_geometry.h"
#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/frame_main.h"
#include "support/app_fixture.h"
#include "view.h"

namespace ordinex {
namespace {

using Json = nlohmann::ordered_json;

class ViewTest : public testing::AppFixture {
 protected:
  // Opens path through File / Open... with the path queued as the dialog's answer.
  void open_document(const std::string& path) {
    queue_answer(path);
    menu_click({"File", "Open..."});
    dialog_events();  // drop the open dialog's event: tests look at what follows
  }
  // A change of the document through a model operation, which reports it as every change.
  void change_document() { model().tasks.add("changed"); }

  std::vector<std::string> entry_summary(const Json& menu_node) {
    std::vector<std::string> out;
    for (const auto& entry : menu_node["menu"])
      out.push_back(entry["index"].dump() + " " + entry["type"].get<std::string>() + " " +
                    entry["label"].get<std::string>() + " " + entry["state"].get<std::string>());
    return out;
  }
  std::vector<std::string> recent_labels() {
    std::vector<std::string> out;
    const Json report = screen();
    for (const auto& entry : recent_menu_node(report)["menu"]) out.push_back(entry["label"]);
    return out;
  }
};

TEST_F(ViewTest, FirstStartOpensAt950x750AboveTheBarWithTheClosedMenus) {
  start_app();
  const Json report = screen();
  EXPECT_EQ(report["class"], "Tk");
  EXPECT_EQ(report["name"], "root");
  EXPECT_EQ(report["title"], "ordinex: sort choices by criteria 0.1.0");
  // Asked for at +0+-69 (room for a desktop bar); with no window manager nothing keeps the
  // menu bar from lying above the screen, so the window is moved onto it.
  EXPECT_EQ(report["geometry"], "950x750+0+0");

  const Json& menubar = report["children"][0];
  EXPECT_EQ(menubar["class"], "Menu");
  EXPECT_EQ(entry_summary(menubar),
            (std::vector<std::string>{"1 cascade File normal", "2 cascade Other normal"}));
  EXPECT_EQ(entry_summary(file_menu_node(report)),
            (std::vector<std::string>{"0 command New normal", "1 cascade Recent... normal",
                                      "2 command Recent... disabled", "3 command Open... normal",
                                      "4 command Save disabled", "5 command Save As... disabled",
                                      "6 command Close disabled", "8 command Exit normal"}));
  EXPECT_EQ(file_menu_node(report)["children"].size(), 1u);
  EXPECT_TRUE(recent_menu_node(report)["menu"].empty());
  EXPECT_EQ(entry_summary(menubar["children"][1]),
            (std::vector<std::string>{"0 command Criteria... disabled"}));
  EXPECT_EQ(view().state(), "closed");
  EXPECT_TRUE(file_exists("out/app_status.json"));
}

TEST_F(ViewTest, StoredPositionPlacesTheWindowAboveTheBar) {
  write_file("out/app_status.json", "{\"recent_files\": [], \"win_geometry\": [120, 80]}");
  start_app();
  EXPECT_EQ(screen()["geometry"], "950x750+120+11");
}

TEST_F(ViewTest, OddStoredPositionOpensAtZero) {
  write_file("out/app_status.json", "{\"recent_files\": [], \"win_geometry\": [1, 2, 3]}");
  start_app();
  EXPECT_EQ(screen()["geometry"], "950x750+0+0");
}

// A place stored on a larger or removed monitor: all of the window, menu bar included,
// is moved onto the screen after its first showing, against its bottom-right corner.
TEST_F(ViewTest, AWindowStoredOffTheScreenIsMovedOntoIt) {
  write_file("out/app_status.json", "{\"recent_files\": [], \"win_geometry\": [5000, 4000]}");
  start_app();
  ASSERT_TRUE(wait_for([&] { return screen()["coordinates"]["x1"].get<int>() < 5000; }));
  const Json report = screen();
  const int screen_w = std::stoi(interp->call({"winfo", "screenwidth", "."}));
  const int screen_h = std::stoi(interp->call({"winfo", "screenheight", "."}));
  const Json& window = report["coordinates"];
  EXPECT_EQ(window["x2"].get<int>(), screen_w);
  EXPECT_EQ(window["y2"].get<int>(), screen_h);
  // The outer top-left (the menu bar's top) is on the screen, above the window's own area.
  const auto place = WindowGeometry::stored_position(report["geometry"].get<std::string>(), 0);
  ASSERT_TRUE(place);
  EXPECT_EQ((*place)[0], screen_w - 950);
  EXPECT_GE((*place)[1], 0);
  EXPECT_LT((*place)[1], window["y1"].get<int>());
}

// A stored size that fits the screen is taken; one whose window, menu bar included, is
// higher than the screen gives up the excess once shown, so that all of it is on the screen.
TEST_F(ViewTest, AStoredSizeThatFitsIsTaken) {
  write_file("out/app_status.json",
             "{\"recent_files\": [], \"win_geometry\": [40, 69], \"win_size\": [1200, 640]}");
  start_app();
  EXPECT_EQ(screen()["geometry"], "1200x640+40+0");
}

TEST_F(ViewTest, AStoredSizeHigherThanTheScreenWithItsMenuBarIsFittedToIt) {
  // A size as large as the test display: with the menu bar it is higher than the screen.
  const int screen_w = std::stoi(interp->call({"winfo", "screenwidth", "."}));
  const int screen_h = std::stoi(interp->call({"winfo", "screenheight", "."}));
  write_file("out/app_status.json",
             "{\"recent_files\": [], \"win_geometry\": [0, 69], "
             "\"win_size\": [" +
                 std::to_string(screen_w) + ", " + std::to_string(screen_h) + "]}");
  start_app();
  ASSERT_EQ(std::stoi(interp->call({"winfo", "screenheight", "."})), screen_h);
  ASSERT_TRUE(wait_for([&] { return screen()["coordinates"]["y2"].get<int>() <= screen_h; }));
  const Json report = screen();
  const auto size = WindowGeometry::stored_size(report["geometry"].get<std::string>());
  ASSERT_TRUE(size);
  EXPECT_EQ((*size)[0], screen_w);
  EXPECT_LT((*size)[1], screen_h) << "the menu bar's height is taken off";
  const auto place = WindowGeometry::stored_position(report["geometry"].get<std::string>(), 0);
  ASSERT_TRUE(place);
  EXPECT_EQ((*place)[1], 0);
  EXPECT_EQ(report["coordinates"]["y2"].get<int>(), screen_h);
}

TEST_F(ViewTest, ExitStoresTheSizeTheWindowWasGiven) {
  start_app();
  interp->call({"wm", "geometry", ".", "1000x600"});
  interp->update();
  menu_click({"File", "Exit"});
  EXPECT_EQ(Json::parse(read_file("out/app_status.json"))["win_size"], Json({1000, 600}));
}

TEST_F(ViewTest, NewTakesTheFirstFreeUntitledNameAndMarksTheDocument) {
  write_file("untitled.json", "{}");
  write_file("untitled1.json", "{}");
  start_app();
  menu_click({"File", "New"});
  EXPECT_EQ(curr_file_text(), "*untitled2.json");
  EXPECT_FALSE(file_exists("untitled2.json"));
  EXPECT_EQ(view().state(), "modified");
  EXPECT_TRUE(model().needs_save());
  const Json report = screen();
  EXPECT_EQ(entry_summary(file_menu_node(report)),
            (std::vector<std::string>{"0 command New disabled", "1 cascade Recent... disabled",
                                      "2 command Recent... disabled", "3 command Open... disabled",
                                      "4 command Save normal", "5 command Save As... normal",
                                      "6 command Close normal", "8 command Exit normal"}));
  EXPECT_EQ(entry_summary(report["children"][0]["children"][1]),
            (std::vector<std::string>{"0 command Criteria... normal"}));
}

TEST_F(ViewTest, OpenOfANonJsonFileWarnsAndStaysClosed) {
  write_file("notes.txt", "hello");
  start_app();
  open_document("notes.txt");
  EXPECT_EQ(warning_text(), "must be a json file: \"notes.txt\"");
  EXPECT_EQ(view().state(), "closed");
  EXPECT_EQ(curr_file_text(), "not selected");
}

TEST_F(ViewTest, OpenReportsAMissingOrBrokenFileAndStaysClosed) {
  write_file("broken.json", "{ not json");
  start_app();
  open_document("docs/missing.json");
  EXPECT_EQ(warning_text(), "path not found: docs/missing.json");
  open_document("broken.json");
  // The first line names the file; the parser's reason follows on the next.
  const std::string warning = warning_text();
  EXPECT_EQ(warning.substr(0, warning.find('\n')), "failed to load json: broken.json");
  EXPECT_THAT(warning, ::testing::HasSubstr("\ninvalid JSON"));
  EXPECT_EQ(view().state(), "closed");
  EXPECT_TRUE(status().recent_files.empty());
}

// One "modified": after a load that repaired the document, the model's mark, the "*"
// before the path, the Save entry and the window's state all say the same; a save clears
// the mark and the state with it.
TEST_F(ViewTest, ARepairedDocumentIsModifiedInModelPathMenuAndState) {
  write_file("mended.json", R"({"next_task_id": 1, "next_crit_id": 1, "crits": {},
      "tasks": {"t1": {"name": "x"}, "t2": {"name": "x"}}, "comps": {}})");
  start_app();
  open_document("mended.json");
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(curr_file_text(), "*mended.json");
  EXPECT_EQ(entry_summary(file_menu_node(screen()))[4], "4 command Save normal");
  EXPECT_EQ(view().state(), "modified");
  EXPECT_EQ(model().curr_file, std::optional<std::string>("mended.json"));

  menu_click({"File", "Save"});
  EXPECT_FALSE(model().needs_save());
  EXPECT_EQ(curr_file_text(), "mended.json");
  EXPECT_EQ(view().state(), "open");

  // A document that needed nothing opens unmarked.
  menu_click({"File", "Close"});
  EXPECT_EQ(view().state(), "closed");
  EXPECT_FALSE(model().curr_file.has_value());
  open_document("mended.json");
  EXPECT_FALSE(model().needs_save());
  EXPECT_EQ(curr_file_text(), "mended.json");
  EXPECT_EQ(entry_summary(file_menu_node(screen()))[4], "4 command Save disabled");
  EXPECT_EQ(view().state(), "open");
}

// Documents that the repair after loading could not mend are refused like any other bad
// document: the warning names the file, the reason follows on the next line, and the
// program goes on (an abort would end this test's process).
TEST_F(ViewTest, OpenRefusesDocumentsTheRepairCannotMendAndGoesOn) {
  const std::string rest = R"("crits": {}, "tasks": {}, "comps": {}})";
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {R"({"next_task_id": 1, "next_crit_id": 0, )" + rest,
       R"(invalid document: "next_crit_id" must be an integer from 1 to 9007199254740991)"},
      {R"({"next_task_id": -5, "next_crit_id": 1, )" + rest,
       R"(invalid document: "next_task_id" must be an integer from 1 to 9007199254740991)"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": null, "tasks": {}, "comps": {}})",
       R"(invalid document: "crits" must be an object)"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": null, "comps": {}})",
       R"(invalid document: "tasks" must be an object)"},
      {R"({"next_task_id": 1, "next_crit_id": 1, "crits": {}, "tasks": {}, "comps": null})",
       R"(invalid document: "comps" must be an object)"},
  };
  start_app();
  for (const auto& c : cases) {
    write_file("damaged.json", c.text);
    open_document("damaged.json");
    const std::string warning = warning_text();
    EXPECT_EQ(warning.substr(0, warning.find('\n')), "failed to load json: damaged.json");
    EXPECT_THAT(warning, ::testing::StartsWith("failed to load json: damaged.json\n" + c.reason))
        << c.text;
    EXPECT_EQ(view().state(), "closed");
    EXPECT_EQ(curr_file_text(), "not selected");
  }
  // Still serving: a good document opens after them.
  write_file("good.json", document({"alpha"}));
  open_document("good.json");
  EXPECT_EQ(view().state(), "open");
}

// A hand-written file that names pairs the other way round ("t2-t10" for "t10-t2") keeps
// their answers, and the main screen says how many were carried over.
TEST_F(ViewTest, OpenCarriesAnswersOverFromReversedPairNamesAndSaysHowMany) {
  write_file("hand.json", R"({"next_task_id": 11, "next_crit_id": 2,
      "crits": {"c1": {"name": "cost", "rawrank": 1, "rank": 1.0, "context": ""}},
      "tasks": {"t1": {"name": "a"}, "t2": {"name": "b"}, "t10": {"name": "c"}},
      "comps": {"c1": {"t2-t10": 1, "t10-t1": 0, "t1-t2": 1}}})");
  start_app();
  open_document("hand.json");
  EXPECT_EQ(warning_text(), "2 answers carried over from reversed pair names");
  EXPECT_EQ(model().comps.comps_for_crit("c1").dump(), R"({"t1-t2":1,"t1-t10":1,"t10-t2":0})");
  EXPECT_TRUE(model().needs_save());
  // Every pair is decided: a wins twice, b once, c never.
  EXPECT_EQ(screen_value({"main", "results", "tasktable", "task-overall-rank-0"}), "67");
  EXPECT_EQ(screen_value({"main", "results", "tasktable", "task-overall-rank-1"}), "33");
  EXPECT_EQ(screen_value({"main", "results", "tasktable", "task-overall-rank-2"}), "0");

  // A file without reversed names says nothing.
  queue_answer("yes");
  menu_click({"File", "Close"});
  write_file("plain.json", document({"alpha"}));
  open_document("plain.json");
  EXPECT_EQ(warning_text(), "");
}

TEST_F(ViewTest, OpenLoadsTheDocumentAndShowsItsPathAndCounts) {
  write_file("docs/a.json", document({"alpha", "beta"}));
  start_app();
  open_document("docs/a.json");
  EXPECT_EQ(view().state(), "open");
  EXPECT_EQ(curr_file_text(), "docs/a.json");
  EXPECT_EQ(screen_value({"main", "num_tasks"}), "2");
  EXPECT_EQ(screen_value({"main", "num_crits"}), "0");
  const Json report = screen();
  EXPECT_EQ(entry_summary(file_menu_node(report))[4], "4 command Save disabled");
  EXPECT_EQ(entry_summary(file_menu_node(report))[5], "5 command Save As... normal");
}

TEST_F(ViewTest, RecentKeepsTheFiveNewestAndMovesAReopenedOneToTheTop) {
  for (int i = 1; i <= 6; ++i) write_file("doc" + std::to_string(i) + ".json", document());
  start_app();
  for (int i = 1; i <= 6; ++i) {
    open_document("doc" + std::to_string(i) + ".json");
    ASSERT_EQ(view().state(), "open");
    menu_click({"File", "Close"});
    ASSERT_EQ(view().state(), "closed");
  }
  const std::vector<std::string> newest_first{"doc6.json", "doc5.json", "doc4.json", "doc3.json",
                                              "doc2.json"};
  EXPECT_EQ(recent_labels(), newest_first);
  EXPECT_EQ(Json::parse(read_file("out/app_status.json"))["recent_files"], Json(newest_first));

  menu_click({"File", "Recent...", "doc3.json"});
  EXPECT_EQ(curr_file_text(), "doc3.json");
  EXPECT_EQ(recent_labels(), (std::vector<std::string>{"doc3.json", "doc6.json", "doc5.json",
                                                       "doc4.json", "doc2.json"}));
  // The recent list is remembered across runs and fills the submenu at the next start.
  EXPECT_EQ(Json::parse(read_file("out/app_status.json"))["recent_files"][0], "doc3.json");
}

TEST_F(ViewTest, RecentOfAVanishedFileWarnsAndKeepsTheEntry) {
  write_file("gone.json", document());
  write_file("out/app_status.json", R"({"recent_files": ["gone.json"], "win_geometry": [0, 0]})");
  start_app();
  // With a list at start no disabled plain entry is added.
  EXPECT_EQ(file_menu_node(screen())["menu"][2]["label"], "Open...");
  std::filesystem::remove("gone.json");
  menu_click({"File", "Recent...", "gone.json"});
  EXPECT_EQ(warning_text(), "path not found: gone.json");
  EXPECT_EQ(recent_labels(), (std::vector<std::string>{"gone.json"}));
  EXPECT_EQ(view().state(), "closed");
}

TEST_F(ViewTest, SaveOfATitledChangedDocumentEndsOpenWithTheMarkClearedAndSaveEnabled) {
  write_file("a.json", document({"alpha"}));
  start_app();
  open_document("a.json");
  model().tasks.add("beta");
  EXPECT_EQ(view().state(), "modified");
  EXPECT_EQ(curr_file_text(), "*a.json");
  menu_click({"File", "Save"});
  EXPECT_EQ(view().state(), "open");
  EXPECT_EQ(curr_file_text(), "a.json");
  EXPECT_FALSE(model().needs_save());
  EXPECT_EQ(entry_summary(file_menu_node(screen()))[4], "4 command Save normal");
  EXPECT_NE(read_file("a.json").find("beta"), std::string::npos);
  // The next change brings the mark back.
  change_document();
  EXPECT_EQ(curr_file_text(), "*a.json");
}

TEST_F(ViewTest, SaveOfAnUntitledDocumentWarnsAndWritesNothing) {
  start_app();
  menu_click({"File", "New"});
  queue_answer("ok");
  menu_click({"File", "Save"});
  EXPECT_EQ(dialog_events(),
            Json::parse(R"([{"dlgbox_type": "showwarning", "dlgbox_btn": "ok"}])"));
  EXPECT_FALSE(file_exists("untitled.json"));
  EXPECT_EQ(curr_file_text(), "*untitled.json");
}

TEST_F(ViewTest, SaveAsNamesTheDocumentWritesItAndKeepsTheMenus) {
  start_app();
  menu_click({"File", "New"});
  queue_answer("docs/b.json");
  std::filesystem::create_directories("docs");
  menu_click({"File", "Save As..."});
  EXPECT_TRUE(file_exists("docs/b.json"));
  EXPECT_EQ(curr_file_text(), "docs/b.json");
  // Saved, so the state is open; the menus stay as they were, Save offered.
  EXPECT_EQ(view().state(), "open");
  EXPECT_EQ(entry_summary(file_menu_node(screen()))[4], "4 command Save normal");
  EXPECT_EQ(recent_labels(), (std::vector<std::string>{"docs/b.json"}));
  // A cancelled dialog changes nothing.
  queue_answer(Json::array());
  menu_click({"File", "Save As..."});
  EXPECT_EQ(curr_file_text(), "docs/b.json");
}

TEST_F(ViewTest, ExitWithUnsavedChangesAndNoLeavesTheFileAndSavesThePosition) {
  write_file("a.json", document({"alpha"}));
  start_app();
  open_document("a.json");
  const std::string before = read_file("a.json");
  model().tasks.add("beta");
  queue_answer("no");
  menu_click({"File", "Exit"});
  EXPECT_EQ(read_file("a.json"), before);
  // The window was moved onto the screen, to +0+0; the stored position is the one the
  // next start turns into "+0+0" again.
  EXPECT_EQ(Json::parse(read_file("out/app_status.json"))["win_geometry"], Json({0, 69}));
  EXPECT_EQ(interp->call({"info", "commands", "."}), "");
  EXPECT_EQ(dialog_events(), Json::parse(R"([{"dlgbox_type": "askyesno", "dlgbox_btn": "no"}])"));
}

TEST_F(ViewTest, ExitWithUnsavedChangesAndYesSavesFirst) {
  write_file("a.json", document({"alpha"}));
  start_app();
  open_document("a.json");
  model().tasks.add("beta");
  queue_answer("yes");
  menu_click({"File", "Exit"});
  EXPECT_NE(read_file("a.json").find("beta"), std::string::npos);
  EXPECT_EQ(interp->call({"info", "commands", "."}), "");
}

// A person who chose Close or Exit by mistake keeps the document as it is, changes and
// all; the unsaved-changes question offers Cancel beside Yes and No.
TEST_F(ViewTest, CancelOnCloseAndExitWithUnsavedChangesKeepsTheDocument) {
  write_file("a.json", document({"alpha"}));
  start_app();
  open_document("a.json");
  const std::string before = read_file("a.json");
  model().tasks.add("beta");
  ASSERT_EQ(view().state(), "modified");

  queue_answer("cancel");
  menu_click({"File", "Close"});
  queue_answer("cancel");
  menu_click({"File", "Exit"});
  EXPECT_EQ(dialog_events(), Json::parse(R"([{"dlgbox_type": "askyesno", "dlgbox_btn": "cancel"},
                                              {"dlgbox_type": "askyesno", "dlgbox_btn": "cancel"}])"));
  EXPECT_NE(interp->call({"info", "commands", "."}), "");  // the window stays
  EXPECT_EQ(view().state(), "modified");
  EXPECT_EQ(curr_file_text(), "*a.json");
  EXPECT_EQ(model().tasks.names(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(read_file("a.json"), before);
  EXPECT_EQ(model().curr_file, std::optional<std::string>("a.json"));

  // No still closes without saving.
  queue_answer("no");
  menu_click({"File", "Close"});
  EXPECT_EQ(view().state(), "closed");
  EXPECT_EQ(read_file("a.json"), before);
}

TEST_F(ViewTest, CloseOfAnUntitledDocumentAlwaysAsksAndCancelKeepsEverything) {
  // Unchanged: an untitled name opened from the working directory.
  write_file("untitled_notes.json", document({"alpha"}));
  start_app();
  open_document("untitled_notes.json");
  ASSERT_EQ(view().state(), "open");
  queue_answer("cancel");
  menu_click({"File", "Close"});
  EXPECT_EQ(view().state(), "open");
  EXPECT_EQ(curr_file_text(), "untitled_notes.json");
  EXPECT_EQ(dialog_events(),
            Json::parse(R"([{"dlgbox_type": "askokcancel", "dlgbox_btn": "cancel"}])"));
  queue_answer("ok");
  menu_click({"File", "Close"});
  EXPECT_EQ(view().state(), "closed");

  // Changed: a new document.
  menu_click({"File", "New"});
  queue_answer("cancel");
  menu_click({"File", "Close"});
  EXPECT_EQ(view().state(), "modified");
  EXPECT_EQ(curr_file_text(), "*untitled.json");
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(dialog_events(), Json::parse(R"([{"dlgbox_type": "askokcancel", "dlgbox_btn": "ok"},
                                              {"dlgbox_type": "askokcancel", "dlgbox_btn": "cancel"}])"));
}

TEST_F(ViewTest, CloseWithUnsavedChangesYesSavesAndClearsTheScreen) {
  write_file("a.json", document({"alpha"}));
  start_app();
  open_document("a.json");
  model().tasks.add("beta");
  queue_answer("yes");
  menu_click({"File", "Close"});
  EXPECT_NE(read_file("a.json").find("beta"), std::string::npos);
  EXPECT_EQ(view().state(), "closed");
  EXPECT_EQ(curr_file_text(), "not selected");
  EXPECT_EQ(screen_value({"main", "num_tasks"}), "0");
  EXPECT_FALSE(model().curr_file.has_value());
  EXPECT_EQ(entry_summary(file_menu_node(screen()))[0], "0 command New normal");
}

TEST_F(ViewTest, DevelopmentModeSavesToPfTemp3AndLeavesTheDocumentAlone) {
  write_file("a.json", document({"alpha"}));
  start_app({"--dev-mode"});
  open_document("a.json");
  const std::string before = read_file("a.json");
  model().tasks.add("beta");
  menu_click({"File", "Save"});
  EXPECT_EQ(read_file("a.json"), before);
  ASSERT_TRUE(file_exists("pf_temp3.json"));
  EXPECT_NE(read_file("pf_temp3.json").find("beta"), std::string::npos);
  EXPECT_FALSE(model().needs_save());
  EXPECT_EQ(curr_file_text(), "a.json");
  EXPECT_TRUE(logged("view: dev_mode: saving file pf_temp3.json"));
}

TEST_F(ViewTest, QueuedCancelForTheUntitledExitShowsTheNoticeAndKeepsTheWindow) {
  start_app();
  menu_click({"File", "New"});
  std::optional<Json> during;
  double seconds = 0;
  view().dialogs().pause = [&](double s) {
    seconds = s;
    during = agent().get_screen();
  };
  queue_answer("cancel", true);
  menu_click({"File", "Exit"});
  ASSERT_TRUE(during.has_value());
  EXPECT_NE(find_value(*during, "file_exit_untitled: qsize:1"), nullptr);
  EXPECT_EQ(seconds, 1.0);
  EXPECT_EQ(find_value(screen(), "file_exit_untitled: qsize:1"), nullptr);
  EXPECT_EQ(interp->call({"winfo", "exists", "."}), "1");
  EXPECT_EQ(view().state(), "modified");
  EXPECT_FALSE(hooks().dlgbox_in_state);
  EXPECT_EQ(hooks().dlgbox_queue_exp.size(), 0u);
}

TEST_F(ViewTest, ControlCAndTheWindowCloseButtonRunExit) {
  start_app();
  interp->call({"event", "generate", ".", "<Control-c>"});
  interp->update();
  EXPECT_EQ(interp->call({"info", "commands", "."}), "");
  EXPECT_TRUE(file_exists("out/app_status.json"));
}

TEST_F(ViewTest, WindowCloseRequestRunsExit) {
  start_app();
  const std::string handler = interp->call({"wm", "protocol", ".", "WM_DELETE_WINDOW"});
  ASSERT_FALSE(handler.empty());
  interp->call({handler});
  EXPECT_EQ(interp->call({"info", "commands", "."}), "");
}

// The mark is the model's own: a change the model reports reaches the main window through
// the controller, which only passes it on; the window never writes the mark.
TEST_F(ViewTest, TheWindowFollowsTheModelsMarkAndNeverWritesIt) {
  write_file("a.json", document());
  start_app();
  open_document("a.json");
  ASSERT_FALSE(model().needs_save());
  // Told of a change the model does not hold, the window changes nothing, the model either.
  view().set_needs_save();
  EXPECT_FALSE(model().needs_save());
  EXPECT_EQ(view().state(), "open");
  EXPECT_EQ(curr_file_text(), "a.json");
  change_document();
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(view().state(), "modified");
  EXPECT_EQ(curr_file_text(), "*a.json");
  // Told of a save the model has not made, the mark stays.
  view().clear_needs_save();
  EXPECT_TRUE(model().needs_save());
  EXPECT_EQ(curr_file_text(), "*a.json");
}

TEST_F(ViewTest, AnErrorInAnEventHandlerIsLoggedShownAndTheLoopGoesOn) {
  start_app();
  tk::Widget other = view().other_menu();
  const std::string failing =
      interp->add_command([] { throw std::runtime_error("boom"); }, other.path());
  other.call({"add", "command", "-label", "Failing", "-command", failing});

  queue_answer("ok");
  menu_click({"Other", "Failing"});
  EXPECT_EQ(dialog_events(), Json::parse(R"([{"dlgbox_type": "showerror", "dlgbox_btn": "ok"}])"));
  EXPECT_TRUE(logged(": boom"));

  // A Tcl error inside Tk's own event handling takes the same road.
  queue_answer("ok");
  interp->call({"after", "0", "error oops"});
  interp->update();
  EXPECT_EQ(dialog_events(), Json::parse(R"([{"dlgbox_type": "showerror", "dlgbox_btn": "ok"}])"));
  EXPECT_TRUE(logged("oops"));

  // The program goes on: Exit still ends it.
  menu_click({"File", "Exit"});
  EXPECT_EQ(interp->call({"info", "commands", "."}), "");
}

}  // namespace
}  // namespace ordinex
