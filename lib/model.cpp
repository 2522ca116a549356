/*
 * Keeps the open document in step with its JSON file and decides after each reported change
 * whether the two still agree. The sink set up in the constructor calls _before_change ahead of an
 * operation and _document_changed after it. A load or save only marks a copy of the content as
 * due; the next operation takes that copy before altering anything, and later reports compare
 * against it.
 */
#include "model.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "mvc_model/document_file.h"
#include "svc_core.h"
#include "vorlec_logger/json_text.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

namespace {

using Json = nlohmann::ordered_json;

// Moves the collections' maps into one document object for writing and moves them back
// when it goes out of scope, so that a save never copies a large document.
class DocumentLoan {
 public:
  // While the loan lives, the collections are without their data, so nothing may read them through
  // the model. The two next numbers are plain copies and need no return.
  explicit DocumentLoan(Model& model) : _model(model) {
    document["next_task_id"] = model.next_task_id();
    document["next_crit_id"] = model.next_crit_id();
    document["crits"] = model.crits.take_data();
    document["tasks"] = model.tasks.take_data();
    document["comps"] = model.comps.take_data();
  }
  // Also runs when formatting the text throws, so a failed save still gives the collections their
  // data back. The keys must match those used in the constructor.
  ~DocumentLoan() {
    _model.crits.put_data(std::move(document["crits"]));
    _model.tasks.put_data(std::move(document["tasks"]));
    _model.comps.put_data(std::move(document["comps"]));
  }
  DocumentLoan(const DocumentLoan&) = delete;
  DocumentLoan& operator=(const DocumentLoan&) = delete;

  Json document = Json::object();

 private:
  Model& _model;
};

// Why path cannot be read as a document file, or "" when it is an existing regular file.
std::string not_a_file_reason(const std::string& path) {
  // With an error_code, a missing path gives a reason to return instead of an exception.
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::is_regular_file(status)) return "";
  if (error) return error.message();
  if (std::filesystem::is_directory(status))
    return std::make_error_code(std::errc::is_a_directory).message();
  return "not a regular file";
}

}  // namespace

// The lambdas capture this while Model's own members are not yet constructed, so they must not be
// called during construction of the base.
Model::Model() : ModelParts([this] { _document_changed(); }, [this] { _before_change(); }) {}

void Model::_before_change() {
  // Clearing the flag first means one copy per load or save; later operations keep comparing with
  // that same copy.
  if (!std::exchange(_file_content_due, false)) return;
  _file_content = _content();
}

void Model::_document_changed() {
  // Counted even without a listener, because check_and_fix uses it to see whether a repair was
  // reported.
  ++_changes_reported;
  _needs_save = !_matches_file();
  if (!_listener) return;
  if (_needs_save) {
    _listener->document_changed();
  } else {
    // Nothing was written here: the change brought the document back to its file's content, which
    // the listener handles like a save.
    _listener->document_saved();
  }
}

std::optional<Json> Model::_content() const {
  size_t pairs = 0;
  if (comps.data().is_object())
    for (const auto& pairs_of_crit : comps.data()) pairs += pairs_of_crit.size();
  // Four criteria with 60,000 pairs each make 240,000, so no copy is kept and every later change
  // counts as unsaved.
  if (pairs > kMaxKeptPairs) return std::nullopt;
  Json content = Json::object();
  content["next_task_id"] = next_task_id();
  content["next_crit_id"] = next_crit_id();
  content["crits"] = crits.data();
  content["tasks"] = tasks.data();
  content["comps"] = comps.data();
  return content;
}

// The cheap parts first: most changes differ there, and the comparisons are the bulk.
bool Model::_matches_file() const {
  if (!_file_content) return false;
  const Json& file = *_file_content;
  return file["next_task_id"] == next_task_id() && file["next_crit_id"] == next_crit_id() &&
         file["crits"] == crits.data() && file["tasks"] == tasks.data() &&
         file["comps"] == comps.data();
}

void Model::_reset_document() {
  _crit_ids.set(1);
  _task_ids.set(1);
  crits.new_();
  tasks.new_();
  comps.new_();
}

void Model::_forget_file_content(bool due) {
  _file_content.reset();
  _file_content_due = due;
}

void Model::clear() {
  _needs_save = false;
  _forget_file_content(false);
  _curr_file.reset();
  _data_loaded = false;
  _reset_document();
}

void Model::load_new(const std::string& path) {
  ChangeSink::Operation operation(_changes);
  _curr_file = path;
  // Drops the old file's copy and cancels a due one, so the report below finds nothing to match
  // and marks the new document as unsaved.
  _forget_file_content(false);
  _reset_document();
  operation.changed();
  operation.finish();
}

LoadResult Model::load_data(const std::string& path) {
  LoadResult result{path, not_a_file_reason(path)};
  if (!result.ok()) return result;
  Json document;
  try {
    // Reading into a local leaves the open document untouched if this throws.
    document = DocumentFile::read(path);
  } catch (const DocumentFile::Error& e) {
    svc_core::log->err((e.unreadable() ? "failed to read file: " : "failed to load json: ") + path);
    svc_core::log->err(std::string("   excp: ") + e.what());
    result.reason = e.what();
    // ok() takes an empty reason for success, so a failure must always carry some text.
    if (result.reason.empty()) result.reason = "unknown error";
    return result;
  }
  _data_loaded = true;
  _curr_file = path;
  crits.set(std::move(document["crits"]));
  tasks.set(std::move(document["tasks"]));
  comps.set(std::move(document["comps"]));
  _task_ids.set(document["next_task_id"].get<int64_t>());
  _crit_ids.set(document["next_crit_id"].get<int64_t>());
  _forget_file_content(true);
  return result;
}

void Model::rename(const std::string& path) { _curr_file = path; }

SaveResult Model::save_data(const std::string& path) {
  SaveResult result{path, ""};
  std::string text;
  try {
    // The inner scope ends the loan before the file is written and before the listener runs, so
    // both find the collections filled again.
    DocumentLoan loan(*this);
    text = vorlec::json_pretty(loan.document);
  } catch (const std::exception& e) {
    result.reason = e.what();
  }
  // The write is skipped when building the text already failed. A write that fails without a
  // reason gets one, or ok() would report success.
  if (result.ok() && !DocumentFile::write(path, text, result.reason) && result.reason.empty())
    result.reason = "write failed";
  if (!result.ok()) {
    svc_core::log->err("save_data: failed to save json: " + path + ": " + result.reason);
    return result;
  }
  _needs_save = false;
  _forget_file_content(true);
  if (_listener) _listener->document_saved();
  return result;
}

// The next number is part of the saved document, so advancing it is reported as a change.
void Model::inc_crit_id() {
  ChangeSink::Operation operation(_changes);
  _crit_ids.advance();
  operation.changed();
  operation.finish();
}

void Model::inc_task_id() {
  ChangeSink::Operation operation(_changes);
  _task_ids.advance();
  operation.changed();
  operation.finish();
}

void Model::check_and_fix() {
  if (!_data_loaded) svc_core::abort("check_and_fix: _data is None");
  if (!_curr_file) svc_core::abort("check_and_fix: curr_file is None");
  if (next_task_id() < 1) {
    svc_core::abort("check_and_fix: _next_task_id invalid: " + std::to_string(next_task_id()));
  }
  if (next_crit_id() < 1) {
    svc_core::abort("check_and_fix: _next_crit_id invalid: " + std::to_string(next_crit_id()));
  }
  // A repair is never undone, so the file's content is not copied for it; with nothing
  // repaired the document is still its file's content.
  const bool due = std::exchange(_file_content_due, false);
  const uint64_t reported = _changes_reported;
  ChangeSink::Operation operation(_changes);
  crits.check_and_fix();
  tasks.check_and_fix();
  comps.check_and_fix();
  operation.finish();
  // With no repair, the copy is due again for the first real change. After a repair it stays
  // cancelled, and with no copy to match, the mark holds until a save.
  if (_changes_reported == reported) _file_content_due = due;
}

}  // namespace ordinex
