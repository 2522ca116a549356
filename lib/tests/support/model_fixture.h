// Test fixture for the decision model: a fresh Model with a listener that records what it
// is told, a logger that captures its lines in memory, aborts turned into exceptions, and
// helpers for files in a temporary directory of the test's own. Needs no Tk and no view.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model.h"
#include "mvc_model/model_listener.h"
#include "test_support/temp_dir.h"

namespace ordinex::testing {

// Thrown instead of ending the process when the code under test aborts; holds the line
// that abort wrote ("ABRT ...").
class Aborted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Records each notification with the model's mark as it was when the listener heard it:
// "changed:true" means the mark was already set when the change was reported. on_change,
// when set, runs inside document_changed (to read the model there, or to throw).
class RecordingListener : public ModelListener {
 public:
  explicit RecordingListener(const Model*& model) : _model(model) {}
  void document_changed() override {
    events.push_back("changed:" + mark());
    if (on_change) on_change();
  }
  void document_saved() override { events.push_back("saved:" + mark()); }
  std::vector<std::string> events;
  std::function<void()> on_change;

 private:
  std::string mark() const { return _model->needs_save() ? "true" : "false"; }
  const Model*& _model;
};

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Model& model() { return *_model; }
  RecordingListener& listener() { return _listener; }
  // The captured WARN / ERR lines, without their tag, in order.
  std::vector<std::string> warnings();
  std::vector<std::string> errors();
  void clear_log();

  // Runs action and answers the message of the abort it raised ("" if none).
  template <typename Action>
  std::string abort_message(Action action) {
    try {
      action();
    } catch (const Aborted& e) {
      const std::string line = e.what();
      return line.rfind("ABRT ", 0) == 0 ? line.substr(5) : line;
    }
    return "";
  }

  // Clears the mark the way the program does: by saving the document (to a file outside
  // dir()).
  void mark_saved();
  // Sets the mark through the smallest change the file would show: the next task number
  // advanced.
  void mark_changed();

  // A document with the given criteria names (raw rank 1) and task names, loaded into the
  // model through the public operations; the mark is cleared afterwards.
  void make_document(const std::vector<std::string>& crit_names,
                     const std::vector<std::string>& task_names);

  std::filesystem::path dir() const { return _dir; }
  std::string path_of(const std::string& name) const { return (_dir / name).string(); }
  static void write_file(const std::string& path, const std::string& text);
  static std::string read_file(const std::string& path);
  // Loads text as a document from a file and repairs it.
  bool load_text(const std::string& text);

 private:
  std::vector<std::string> _lines_tagged(const std::string& tag);

  Model* _model = nullptr;
  const Model* _observed = nullptr;
  RecordingListener _listener{_observed};
  std::unique_ptr<test_support::TempDir> _temp;
  std::filesystem::path _dir;
  std::filesystem::path _saved_dir;
};

}  // namespace ordinex::testing
