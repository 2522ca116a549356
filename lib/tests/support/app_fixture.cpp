#include "support/app_fixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "common/app_status.h"
#include "common/ver_tester.h"
#include "gantrel_tk.h"
#include "model.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "svc_core.h"
#include "view.h"
#include "vorlec_logger/logger.h"

namespace fs = std::filesystem;

namespace ordinex::testing {

void AppFixture::SetUp() {
  GuiTest::SetUp();
  _old_dir = fs::current_path();
  std::random_device random;
  work_dir = fs::temp_directory_path() /
             ("ordinex-app-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
  fs::create_directories(work_dir);
  fs::current_path(work_dir);
}

// CTest runs each test in a process of its own; when several run in one process (a
// gtest filter by hand), the next test must not find this one's windows or the root
// window's grid weights, which the compare screen sets.
void AppFixture::TearDown() {
  std::string root_exists;
  if (interp && interp->try_call({"winfo", "exists", "."}, &root_exists) && root_exists == "1") {
    for (const auto& child : interp->call_list({"winfo", "children", "."}))
      interp->try_call({"destroy", child});
    interp->try_call({".", "configure", "-menu", ""});
    for (const char* axis : {"rowconfigure", "columnconfigure"})
      interp->try_call({"grid", axis, ".", "0", "-weight", "0"});
    interp->update();
  }
  if (_started) _app.term();
  _started = false;
  fs::current_path(_old_dir);
  std::error_code ec;
  fs::remove_all(work_dir, ec);
}

void AppFixture::start_app(const std::vector<std::string>& args, std::optional<int> ver_port) {
  App::Options options;
  options.ver_port = ver_port;
  options.log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, "ut");
  const auto early_exit = _app.init(args, options);
  _started = true;
  ASSERT_FALSE(early_exit.has_value()) << early_exit->out << early_exit->err;
  // A dialog notice would hold each test for a second; tests that look at it set their own.
  view().dialogs().pause = [](double) {};
  interp->update();
}

void AppFixture::write_file(const std::string& path, const std::string& content) const {
  const fs::path full = work_dir / path;
  if (full.has_parent_path()) fs::create_directories(full.parent_path());
  std::ofstream(full, std::ios::binary) << content;
}

std::string AppFixture::read_file(const std::string& path) const {
  std::ifstream in(work_dir / path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool AppFixture::file_exists(const std::string& path) const {
  return fs::is_regular_file(work_dir / path);
}

std::string AppFixture::document(const std::vector<std::string>& tasks) {
  Json doc = Json::object();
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
  return report.value_or(Json::object());
}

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
      if (candidate["type"] == "cascade") ++cascades_before;
    }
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
  return hooks().tk_callback(Json{{"cmd", "dlgbox_queue_get"}}).value_or(Json())["events"];
}

std::string AppFixture::curr_file_text() {
  const Json report = screen();
  const Json* label = find(report, {"main", "curr_file"});
  return label ? (*label)["value"].get<std::string>() : "<missing>";
}

std::string AppFixture::warning_text() {
  const Json report = screen();
  const Json* main = find(report, {"main"});
  return main ? (*main)["children"][0]["value"].get<std::string>() : "<missing>";
}

std::vector<std::string> AppFixture::log_lines() const { return svc_core::log->ut_lines(); }

::testing::AssertionResult AppFixture::logged(const std::string& line_part) const {
  const auto lines = log_lines();
  for (const auto& line : lines)
    if (line.find(line_part) != std::string::npos) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure()
                 << "no log line holds \"" << line_part << "\"; lines:";
  for (const auto& line : lines) failure << "\n  " << line;
  return failure;
}

int AppFixture::free_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace ordinex::testing
