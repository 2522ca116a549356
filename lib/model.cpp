#include "model.h"

#include <filesystem>

#include "mvc_model/document_file.h"
#include "svc_core.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

// Moves the collections' maps into one document object for writing and moves them back
// when it goes out of scope, so that a save never copies a large document.
class DocumentLoan {
 public:
  explicit DocumentLoan(Model& model) : _model(model) {
    document["next_task_id"] = model.next_task_id();
    document["next_crit_id"] = model.next_crit_id();
    document["crits"] = std::move(model.crits._data);
    document["tasks"] = std::move(model.tasks._data);
    document["comps"] = std::move(model.comps._data);
  }
  ~DocumentLoan() {
    _model.crits._data = std::move(document["crits"]);
    _model.tasks._data = std::move(document["tasks"]);
    _model.comps._data = std::move(document["comps"]);
  }
  DocumentLoan(const DocumentLoan&) = delete;
  DocumentLoan& operator=(const DocumentLoan&) = delete;

  nlohmann::ordered_json document = nlohmann::ordered_json::object();

 private:
  Model& _model;
};

Model::Model() : crits(*this), tasks(*this), comps(*this) {}

void Model::clear() {
  _needs_save = false;
  curr_file.reset();
  _data_loaded = false;
  _next_task_id = 1;
  _next_crit_id = 1;
  crits.new_();
  tasks.new_();
  comps.new_();
}

void Model::load_new() {
  report_change();
  _next_task_id = 1;
  _next_crit_id = 1;
  crits.new_();
  tasks.new_();
  comps.new_();
}

bool Model::load_data(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  nlohmann::ordered_json document;
  try {
    document = DocumentFile::read(path);
  } catch (const DocumentFile::Error& e) {
    svc_core::log->err((e.unreadable() ? "failed to read file: " : "failed to load json: ") + path);
    svc_core::log->err(std::string("   excp: ") + e.what());
    return false;
  }
  _data_loaded = true;
  crits.set(std::move(document["crits"]));
  tasks.set(std::move(document["tasks"]));
  comps.set(std::move(document["comps"]));
  _next_task_id = document["next_task_id"].get<int64_t>();
  _next_crit_id = document["next_crit_id"].get<int64_t>();
  return true;
}

SaveResult Model::save_data(const std::string& path) {
  SaveResult result{path, ""};
  std::string text;
  try {
    DocumentLoan loan(*this);
    text = vorlec::json_pretty(loan.document);
  } catch (const std::exception& e) {
    result.reason = e.what();
  }
  if (result.ok() && !DocumentFile::write(path, text, result.reason) && result.reason.empty())
    result.reason = "write failed";
  if (!result.ok()) {
    svc_core::log->err("save_data: failed to save json: " + path + ": " + result.reason);
    return result;
  }
  _needs_save = false;
  if (_listener) _listener->clear_needs_save();
  return result;
}

void Model::report_change() {
  _needs_save = true;
  if (_listener) _listener->set_needs_save();
}

void Model::inc_crit_id() {
  ++_next_crit_id;
  report_change();
}

void Model::inc_task_id() {
  ++_next_task_id;
  report_change();
}

void Model::check_and_fix() {
  if (!_data_loaded) svc_core::abort("check_and_fix: _data is None");
  if (!curr_file) svc_core::abort("check_and_fix: curr_file is None");
  if (_next_task_id < 1) {
    svc_core::abort("check_and_fix: _next_task_id invalid: " + std::to_string(_next_task_id));
  }
  if (_next_crit_id < 1) {
    svc_core::abort("check_and_fix: _next_crit_id invalid: " + std::to_string(_next_crit_id));
  }
  crits.check_and_fix();
  tasks.check_and_fix();
  comps.check_and_fix();
}

}  // namespace ordinex
