/*
 * Drives a running application for GUI tests: start_app brings it up inside a temporary working
 * directory, and the helpers then write files, read the screen and click menus. Reading goes
 * through screen, which returns a new JSON report; find, find_value and the menu node helpers
 * return pointers or references into the report they are given, so it must outlive them. SetUp
 * remembers the working directory and the task column width, and TearDown puts both back once the
 * application has been shut down.
 */
#include "support/app_fixture.h"

#include <unistd.h>

#include <fstream>

#include "common/app_status.h"
#include "common/ver_tester.h"
#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "mvc_view/frame_task_table.h"
#include "svc_core.h"
#include "test_support/read_file.h"
#include "view.h"
#include "vorlec_logger/logger.h"

namespace fs = std::filesystem;

namespace ordinex::testing {

void AppFixture::SetUp() {
  GuiTest::SetUp();
  _saved_min_task_width = FrameTaskTable::min_task_width;
  _old_dir = fs::current_path();
  _temp = std::make_unique<test_support::TempDir>("ordinex-app");
  work_dir = _temp->path();
  fs::current_path(work_dir);
}

// The windows go (with the root window, which the next test gets fresh) before the services
// that made them.
void AppFixture::TearDown() {
  GuiTest::TearDown();
  if (_started) _app.term();
  _started = false;
  // The task column's width is kept by the class for the whole run: the next test starts
  // from the width this one found.
  FrameTaskTable::min_task_width = _saved_min_task_width;
  // The process leaves the temporary directory before the object that owns it is released.
  fs::current_path(_old_dir);
  _temp.reset();
}

void AppFixture::start_app(const std::vector<std::string>& args, std::optional<int> ver_port) {
  App::Options options;
  options.ver_port = ver_port;
  options.log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");
  const auto early_exit = _app.init(args, options);
  // Set before the assertion, which returns from this function when it fails, so that TearDown
  // still calls term after an early exit.
  _started = true;
  ASSERT_FALSE(early_exit.has_value()) << early_exit->out << early_exit->err;
  // A dialog notice would hold each test for a second; tests that look at it set their own.
  view().dialogs().pause = [](double) {};
  interp->update();
}

void AppFixture::write_file(const std::string& path, const std::string& content) const {
  const fs::path full = work_dir / path;
  if (full.has_parent_path()) fs::create_directories(full.parent_path());
  // The unnamed stream closes at the end of this statement, so the content is written out before
  // the application can be told to open the file. Binary mode keeps line ends as given.
  std::ofstream(full, std::ios::binary) << content;
}

std::string AppFixture::read_file(const std::string& path) const {
  return test_support::read_file(work_dir / path);
}

bool AppFixture::file_exists(const std::string& path) const {
  return fs::is_regular_file(work_dir / path);
}

std::string AppFixture::document(const std::vector<std::string>& tasks) {
  Json doc = Json::object();
  // Ids count from 1, so two names give t1 and t2 and a next id of 3.
  doc["next_task_id"] = tasks.size() + 1;
  doc["next_crit_id"] = 1;
  doc["crits"] = Json::object();
  doc["tasks"] = Json::object();
  for (size_t i = 0; i < tasks.size(); ++i)
    doc["tasks"]["t" + std::to_string(i + 1)] = Json{{"name", tasks[i]}};
  doc["comps"] = Json::object();
  return doc.dump(2);
}

AppFixture::Json AppFixture::screen() {
  interp->update();
  auto report = agent().get_screen();
  EXPECT_TRUE(report.has_value());
  // A failed report marks the test as failed but still yields an empty object, in which find
  // reaches no named node.
  return report.value_or(Json::object());
}

// Each step tries the direct children first, then searches their subtrees depth first. There is no
// backtracking: once a node is taken for one name, the next name is looked for only below it. An
// empty path gives node itself.
const AppFixture::Json* AppFixture::find(const Json& node, const std::vector<std::string>& names) {
  const Json* current = &node;
  for (const auto& name : names) {
    if (!current->contains("children")) return nullptr;
    const Json& children = (*current)["children"];
    const Json* next = nullptr;
    for (const auto& child : children) {
      if (child.value("name", "") == name) {
        next = &child;
        break;
      }
    }
    // Not a direct child: look further down (unnamed frames may sit in between).
    for (auto it = children.begin(); !next && it != children.end(); ++it) next = find(*it, {name});
    if (!next) return nullptr;
    current = next;
  }
  return current;
}

AppFixture::Json AppFixture::screen_value(const std::vector<std::string>& names) {
  const Json report = screen();
  const Json* node = find(report, names);
  // The value is copied out, because the report it sits in ends with this function.
  return node && node->contains("value") ? (*node)["value"] : Json();
}

const AppFixture::Json* AppFixture::find_value(const Json& node, const std::string& value) {
  if (node.contains("value") && node["value"].is_string() && node["value"] == value) return &node;
  if (!node.contains("children")) return nullptr;
  for (const auto& child : node["children"])
    if (const Json* found = find_value(child, value)) return found;
  return nullptr;
}

const AppFixture::Json& AppFixture::file_menu_node(const Json& report) {
  // Reached by position, not by name, so the report must have the menu bar as its first child and
  // this menu first within that.
  return report["children"][0]["children"][0];
}

const AppFixture::Json& AppFixture::recent_menu_node(const Json& report) {
  return file_menu_node(report)["children"][0];
}

void AppFixture::menu_click(const std::vector<std::string>& labels) {
  const Json report = screen();
  const Json* menu = &report["children"][0];
  for (size_t i = 0; i < labels.size(); ++i) {
    int cascades_before = 0;
    const Json* entry = nullptr;
    for (const auto& candidate : (*menu)["menu"]) {
      if (candidate["label"] == labels[i]) {
        entry = &candidate;
        break;
      }
      // Only cascade entries have a node among the menu's children, so the submenu's index is the
      // number of cascades passed before the match. With entries New, Recent (cascade) and Export
      // (cascade), choosing Export leaves 1 here and leads to children[1]. The count starts again
      // at each level.
      if (candidate["type"] == "cascade") ++cascades_before;
    }
    // A failed fatal assertion ends only this helper; the calling test runs on.
    ASSERT_NE(entry, nullptr) << "no menu entry " << labels[i];
    if (i + 1 == labels.size()) {
      Json cmd = Json::object();
      cmd["cmd"] = "menu_click";
      cmd["menu_path"] = labels;
      cmd["wgt_hash"] = (*entry)["wgt_hash"];
      ASSERT_TRUE(agent().menu_invoke(cmd).has_value()) << "menu_invoke failed";
      interp->update();
      return;
    }
    menu = &(*menu)["children"][cascades_before];
  }
}

AppFixture::Json AppFixture::queue_answer(const Json& dlgbox_btn, bool clear) {
  Json cmd = Json::object();
  cmd["cmd"] = "dlgbox_queue_add";
  cmd["clear"] = clear;
  cmd["event"] = Json{{"dlgbox_btn", dlgbox_btn}};
  return hooks().tk_callback(cmd).value_or(Json());
}

AppFixture::Json AppFixture::dialog_events() {
  // When the command fails, the subscript turns the null fallback into an object with a null
  // entry, so the caller gets null.
  return hooks().tk_callback(Json{{"cmd", "dlgbox_queue_get"}}).value_or(Json())["events"];
}

std::string AppFixture::curr_file_text() {
  const Json report = screen();
  const Json* label = find(report, {"main", "curr_file"});
  // The marker lets a comparison fail with a readable text instead of dereferencing a null
  // pointer.
  return label ? (*label)["value"].get<std::string>() : "<missing>";
}

std::string AppFixture::warning_text() {
  const Json report = screen();
  const Json* main = find(report, {"main"});
  return main ? (*main)["children"][0]["value"].get<std::string>() : "<missing>";
}

std::vector<std::string> AppFixture::log_lines() const { return svc_core::log->ut_lines(); }

::testing::AssertionResult AppFixture::logged(const std::string& line_part) const {
  // One snapshot serves both the search and the failure message, so the message lists exactly the
  // lines that were searched.
  const auto lines = log_lines();
  for (const auto& line : lines)
    if (line.find(line_part) != std::string::npos) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure()
                 << "no log line holds \"" << line_part << "\"; lines:";
  for (const auto& line : lines) failure << "\n  " << line;
  return failure;
}

}  // namespace ordinex::testing
