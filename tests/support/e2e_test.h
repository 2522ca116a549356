// Base of the end-to-end tests: starts the real program in verification mode in a fresh
// temporary directory ("work" inside it is the program's working directory; standard
// output and error are captured in files beside it), connects a harness to it and offers
// the few steps every journey is made of. Each step fetches a
// fresh screen report first, since names, coordinates and menu handles all come from the
// last report, and records a test failure when the program refuses it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gantrel/harness/gantrel_harness.h"
#include "gantrel/harness/launched_program.h"
#include "name_paths.h"
#include "test_support/temp_dir.h"

namespace ordinex::e2e {

using gantrel::Json;
using gantrel::NamePath;

class E2eTest : public ::testing::Test {
 public:
  // Twelve city names for the journeys that need a long list of tasks.
  static const std::vector<std::string> twelve_cities;
  // A document with tasks (t1, t2, ... in their order) under crits (name, raw rank; the
  // stored weight is the raw rank's share of their sum, to two places) in which every pair
  // of every criterion is undecided.
  static Json undecided_document(const std::vector<std::string>& tasks,
                                 const std::vector<std::pair<std::string, int>>& crits);
  // A hidden order of names for a simulated person: each name's rank, 0 best, in an order
  // shuffled by random.
  static std::map<std::string, int> hidden_order(std::vector<std::string> names,
                                                 std::mt19937& random);

 protected:
  // Makes the working directory, so that a test may fill it before SetUp runs.
  E2eTest();
  void SetUp() override;
  // On failure: saves a picture of the window (window.png) and keeps it with the
  // program's output.
  void TearDown() override;

  // Starts the program (after the test put its files in the working directory) and
  // connects; done by SetUp unless start_in_set_up() is false. Waits first for the
  // automation port to be free, so that the test never drives a program it did not start.
  // Dialog boxes that take a queued answer show no notice (pause 0).
  void start_program();
  virtual bool start_in_set_up() const { return true; }

  // The program's working directory; a test may put documents there before start_program.
  const std::filesystem::path& work_dir() const { return _work_dir; }
  // The folder that holds the working directory and the captured output.
  const std::filesystem::path& base_dir() const { return _temp.path(); }
  // Everything the program wrote to standard output (and error) so far.
  std::string stdout_text() const;
  std::string stderr_text() const;
  // Waits up to `wait` for `text` to appear in standard output (the logger writes lines
  // out from a background thread, so they may lag behind the action).
  bool wait_for_stdout(const std::string& text, std::chrono::milliseconds wait) const;
  // Whether something accepts connections on the automation endpoint 127.0.0.1:5001.
  static bool automation_port_in_use();

  Json screen();
  // The "value" of a widget in a fresh report, as text ("" when it is not found).
  std::string text(const NamePath& path);
  // The top edge of a widget on the screen, from a fresh report.
  int top(const NamePath& path);
  void click(const NamePath& path, int times = 1);
  void type(const NamePath& path, const std::string& text);
  gantrel::AckNak menu(const NamePath& menu_path);

  void save_picture();

  // The JSON file name in the working directory (a saved document, the status file);
  // records a failure and gives null when it is missing or not JSON.
  Json read_json(const std::string& name) const;

  // Every stored pair of one criterion ("t{i}-t{j}": 1 when the left task is better) follows
  // the hidden order `rank` (0 best) of the task names, task t{k} being names[k - 1].
  static void expect_pairs_follow(const Json& stored, const std::vector<std::string>& names,
                                  const std::map<std::string, int>& rank);

  // Queues one dialog answer; returns the number of answers queued afterwards.
  int queue_answer(const Json& dlgbox_btn, bool clear = false);
  // The dialogs raised since the last call, each as "{dlgbox_type}:{dlgbox_btn}".
  std::vector<std::string> dialogs_taken();

  gantrel::LaunchedProgram program;
  gantrel::GantrelHarness harness;

 private:
  test_support::TempDir _temp{"ordinex-e2e"};
  std::filesystem::path _work_dir = _temp.path() / "work";
};

}  // namespace ordinex::e2e
