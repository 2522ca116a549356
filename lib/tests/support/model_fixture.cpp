/*
 * Gives each model test its own logger, Model and temporary directories, and helpers to fill the
 * model and read back what it logged. SetUp installs the logger and abort hook before constructing
 * the model, so both are in place for anything the model does. Log helpers read the current
 * svc_core logger, which the next SetUp replaces.
 */
#include "support/model_fixture.h"

#include <fstream>
#include <sstream>

#include "svc_core.h"
#include "test_support/read_file.h"
#include "vorlec_logger/logger.h"

namespace ordinex::testing {

void ModelTest::SetUp() {
  // Loggers are never destroyed; one per test in a process is a small, bounded cost.
  svc_core::log = new vorlec::VorlecLogger(std::nullopt, 10, 0.25, std::string("ut"));
  svc_core::log->set_format("prefix");
  // Throwing turns an abort into an exception that a test can expect.
  svc_core::abort_hook = [](const std::string& line) { throw Aborted(line); };
  _model = new Model();
  _observed = _model;
  _model->set_listener(&_listener);
  _temp = std::make_unique<test_support::TempDir>("ordinex-model");
  _dir = _temp->path() / "doc";
  _saved_dir = _temp->path() / "saved";
  for (const auto& path : {_dir, _saved_dir}) std::filesystem::create_directories(path);
}

void ModelTest::TearDown() {
  _temp.reset();
  svc_core::abort_hook = nullptr;
  delete _model;
  _observed = nullptr;
}

std::vector<std::string> ModelTest::_lines_tagged(const std::string& tag) {
  std::vector<std::string> found;
  for (const std::string& line : svc_core::log->ut_lines()) {
    // Matches only at the start of a line: "WARN low" with tag "WARN " yields "low".
    if (line.rfind(tag, 0) == 0) found.push_back(line.substr(tag.size()));
  }
  return found;
}

std::vector<std::string> ModelTest::warnings() { return _lines_tagged("WARN "); }

std::vector<std::string> ModelTest::errors() { return _lines_tagged("ERR  "); }

void ModelTest::clear_log() { svc_core::log->ut_clear(); }

void ModelTest::mark_saved() {
  // Saving goes to a directory of its own, apart from the documents under test.
  if (!model().save_data((_saved_dir / "saved.json").string())) ADD_FAILURE() << "save failed";
}

void ModelTest::mark_changed() { model().inc_task_id(); }

void ModelTest::make_document(const std::vector<std::string>& crit_names,
                              const std::vector<std::string>& task_names) {
  model().load_new("untitled.json");
  for (const auto& name : task_names) model().tasks.add(name);
  for (const auto& name : crit_names) model().crits.add(name);
  mark_saved();
  // Cleared last, so lines logged while building and saving do not count against the test.
  clear_log();
}

void ModelTest::write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string ModelTest::read_file(const std::string& path) { return test_support::read_file(path); }

bool ModelTest::load_text(const std::string& text) {
  const std::string path = path_of("doc.json");
  write_file(path, text);
  if (!model().load_data(path)) return false;
  // Runs only after a successful load, so a refused document returns false without this step.
  model().check_and_fix();
  return true;
}

}  // namespace ordinex::testing
