// One run of the program in verification mode, driven for the README's guide: the program
// is started in a fresh temporary working directory, a harness connects to it, and each
// step a guide takes (menu, click, typing, key, dialog answer, picture of the window) is
// one call. A step the program refuses throws GuideError with the reason, so a guide
// never goes on from a state other than the one it describes.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "gantrel/harness/gantrel_harness.h"
#include "gantrel/harness/launched_program.h"
#include "support/name_paths.h"
#include "test_support/temp_dir.h"

namespace ordinex::guide {

using gantrel::Json;
using gantrel::NamePath;

class GuideError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GuideSession {
 public:
  GuideSession() = default;
  ~GuideSession();
  GuideSession(const GuideSession&) = delete;
  GuideSession& operator=(const GuideSession&) = delete;

  // Starts the program and connects; throws when it does not answer within 30 s.
  void start();

  void menu(const NamePath& labels);
  void click(const NamePath& path, int times = 1);
  void type(const NamePath& path, const std::string& text);
  void key(const std::string& keysym, const std::vector<std::string>& modifiers = {});
  // Queues the answer of the next dialog box (a file name, "ok", "yes", ...).
  void answer_next_dialog(const Json& button);
  // Waits until the widget's value holds `text`.
  void wait_for_value(const NamePath& path, const std::string& text);
  // The widget's value (a label's or button's text) from a fresh report.
  std::string text(const NamePath& path);
  // Writes a PNG picture of the window to `file` (an absolute path).
  void picture(const std::filesystem::path& file);

  // The program's working directory (documents saved and exported there).
  const std::filesystem::path& work_dir() const { return _work_dir; }
  // The folder of the guide's pictures, for a step that saves one of another window.
  void set_picture_folder(const std::filesystem::path& folder) { _picture_folder = folder; }
  const std::filesystem::path& picture_folder() const { return _picture_folder; }
  // The program's output so far, for the reader when a step fails.
  std::string program_output() const;

 private:
  void _place_window() const;
  void _fresh_screen();
  static void _check(const gantrel::AckNak& result, const std::string& what);

  test_support::TempDir _temp{"ordinex-guide"};
  std::filesystem::path _work_dir = _temp.path() / "work";
  gantrel::LaunchedProgram _program;
  gantrel::GantrelHarness _harness;
  std::filesystem::path _picture_folder;
};

// Name paths of the program's widgets, as the end-to-end journeys name them.
using e2e::ask_path;
using e2e::compare_path;
using e2e::compare_row_path;
using e2e::crit_table_path;
using e2e::criteria_path;
using e2e::main_path;
using e2e::results_path;
using e2e::task_table_path;

}  // namespace ordinex::guide
