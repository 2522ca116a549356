// GoogleTest fixture that starts the application through App, as the program does
// (command line, logger, status, model, controller, main window object, verification
// hooks, window), in a fresh temporary working directory, and offers the services and
// helpers to read and drive the window through the automation agent, as a test driver
// would.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app.h"
#include "test_support/temp_dir.h"
#include "tk_gui_test.h"

namespace ordinex::testing {

class AppFixture : public tk::testing::GuiTest {
 protected:
  using Json = nlohmann::ordered_json;

  void SetUp() override;
  void TearDown() override;

  // Start-up steps 1 to 8 with args as the command line. With ver_port the agent's
  // command server listens there (on a free port, never the program's 5001) when args
  // hold "--ver-mode". The logger keeps its lines in memory (log_lines).
  void start_app(const std::vector<std::string>& args = {},
                 std::optional<int> ver_port = std::nullopt);

  // The services start_app made.
  Cfg& cfg() const { return _app.cfg(); }
  AppStatus& status() const { return _app.status(); }
  Model& model() const { return _app.model(); }
  View& view() const { return _app.view(); }
  VerTester& hooks() const { return _app.hooks(); }
  gantrel::GantrelTk& agent() const { return _app.agent(); }

  // Files relative to the temporary working directory.
  void write_file(const std::string& path, const std::string& content) const;
  std::string read_file(const std::string& path) const;
  bool file_exists(const std::string& path) const;
  // A valid document with the given task names (and no criteria).
  static std::string document(const std::vector<std::string>& tasks = {});

  // The agent's screen report after pending events were processed.
  Json screen();
  // The node reached from the report's root by a path of automation names (each step
  // takes the first child of that name), or nullptr.
  static const Json* find(const Json& node, const std::vector<std::string>& names);
  // The result points into node: a temporary report would leave it dangling.
  static const Json* find(Json&& node, const std::vector<std::string>& names) = delete;
  // The "value" of the widget at names in a fresh report, or null when there is none.
  Json screen_value(const std::vector<std::string>& names);
  // The first node anywhere below node whose text value equals value, or nullptr.
  static const Json* find_value(const Json& node, const std::string& value);
  // Menu entries of the File menu and of the Recent submenu in the latest report.
  static const Json& file_menu_node(const Json& report);
  static const Json& recent_menu_node(const Json& report);
  // Invokes the menu entry reached by labels (e.g. {"File", "Save"}) through the agent's
  // menu_invoke with a handle from a fresh report, as a test driver does. Fails the test
  // when no such entry exists.
  void menu_click(const std::vector<std::string>& labels);
  // Queues one dialog answer through the application command "dlgbox_queue_add".
  Json queue_answer(const Json& dlgbox_btn, bool clear = false);
  // The actual events taken by dialog boxes since the last call.
  Json dialog_events();
  // Text of the label named "curr_file", of the warning line, of the counts.
  std::string curr_file_text();
  std::string warning_text();

  // The lines written through the application logger so far.
  std::vector<std::string> log_lines() const;
  ::testing::AssertionResult logged(const std::string& line_part) const;

  std::filesystem::path work_dir;

 private:
  std::unique_ptr<test_support::TempDir> _temp;
  int _saved_min_task_width = 0;
  std::filesystem::path _old_dir;
  mutable App _app;  // the services it made stay usable from const helpers
  bool _started = false;
};

}  // namespace ordinex::testing
