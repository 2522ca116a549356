// The one open document: its criteria, tasks and comparison outcomes, the next free
// identifier numbers, the path of its file and the mark that it has unsaved changes. The
// mark tells whether the document differs from what its file holds (as last read or
// written): a change that is undone, or otherwise brought back, clears it again.
// Reads and writes the document file and repairs a document after loading it. Every
// operation runs on the GUI thread. Each operation that changes the document, here or in
// a collection, sets the mark and tells the one listener start-up gives the model, once,
// after its data is complete; states that must not occur end the program through
// svc_core::abort.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "mvc_model/model_listener.h"
#include "mvc_model/model_parts.h"

namespace ordinex {

// The outcome of writing the document: which file, and, when it failed, the system's
// reason. A caller cannot drop it unread: a save that failed must never pass for one that
// worked.
struct [[nodiscard]] SaveResult {
  std::string path;
  std::string reason;  // empty when the document was written
  bool ok() const { return reason.empty(); }
  explicit operator bool() const { return ok(); }
};

// The outcome of reading a document: which file, and, when it could not be taken, why
// (the system's reason for a file that cannot be read, the parser's or the check's for one
// that is not a document). A caller cannot drop it unread.
struct [[nodiscard]] LoadResult {
  std::string path;
  std::string reason;  // empty when the document was loaded
  bool ok() const { return reason.empty(); }
  explicit operator bool() const { return ok(); }
};

class Model : public ModelParts {
 public:
  using Json = nlohmann::ordered_json;

  // Documents with more pairs than this (all criteria together) do not keep their file's
  // content to compare with: a copy of it would cost as much time and memory as the
  // document itself at every load and save, and every change would compare it whole.
  static constexpr size_t kMaxKeptPairs = 200'000;

  Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  // The listener told of every change and save (none: only the mark is kept). Not owned.
  // crits, tasks and comps (from ModelParts) are the document's collections.
  void set_listener(ModelListener* listener) { _listener = listener; }

  // Back to no document: mark false, no file, next numbers 1, empty collections. The
  // listener is not told.
  void clear();

  // After every change: whether the document now differs from its file as last read or
  // written (always, for a new document that has never been written, and for a document of
  // more than kMaxKeptPairs pairs, whose content is not kept for the comparison). Cleared
  // by a successful save_data and by clear().
  bool needs_save() const { return _needs_save; }

  // Starts a new document named path (an untitled name: no file exists for it yet):
  // resets the next numbers and empties the collections, then reports one change.
  void load_new(const std::string& path);

  // Reads the document at path, which becomes curr_file. Fails without a log line when
  // path is not an existing regular file (the reason is the system's, or "not a regular
  // file"); fails with two error lines when the file cannot be read ("failed to read
  // file: ", then the system's reason) or is not a valid document ("failed to load json: ",
  // then why), a document the repair could not mend included; the model is then
  // unchanged. Does not touch the mark and reports nothing: a document just read has no
  // unsaved changes until check_and_fix repairs it.
  LoadResult load_data(const std::string& path);

  // The document takes the name path (Save As); nothing is written and nothing reported.
  void rename(const std::string& path);

  // Writes the document to path through a temporary file in the same directory that is
  // flushed to disk and renamed over path, then clears the mark and tells the listener.
  // On failure the old file stays intact, the mark stays set, one error line names the
  // path and the reason, and the result carries that reason.
  [[nodiscard]] SaveResult save_data(const std::string& path);

  int64_t next_crit_id() const { return _crit_ids.next(); }
  int64_t next_task_id() const { return _task_ids.next(); }
  void inc_crit_id();
  void inc_task_id();

  // Checks and repairs a loaded document: criteria, then tasks, then comparisons (these
  // against the criteria and tasks as repaired); one change is reported when anything was
  // repaired. A repaired document keeps its mark until it is saved: it cannot be brought
  // back to a file that needed repair. A call without a loaded document aborts; so would
  // a next number below 1 or a missing path, which load_data never lets through.
  void check_and_fix();

  // The document's file as the program names it (relative path or an untitled name), none
  // while no document is open. Read-only: load_new, load_data, rename and clear set it.
  const std::optional<std::string>& curr_file = _curr_file;

 private:
  std::optional<std::string> _curr_file;

  // The sink's report: sets the mark (or clears it when the document is back to its
  // file's content), then tells the listener.
  void _document_changed();
  // Before each operation: keeps the file's content, if it is due.
  void _before_change();
  // Drops the kept content; due: the document is its file's content now.
  void _forget_file_content(bool due);
  void _reset_document();
  // The document's content as the file holds it, to compare later states with; none for a
  // document too large to keep it.
  std::optional<Json> _content() const;
  bool _matches_file() const;

  ModelListener* _listener = nullptr;
  bool _needs_save = false;
  // The content last read from or written to the document's file; none for a document
  // that has no file yet (or no document). Right after a load or a save the document is
  // its file's content, so the copy is made only when a change is about to begin
  // (_file_content_due): a document that is opened or saved and not changed is never
  // copied.
  std::optional<Json> _file_content;
  bool _file_content_due = false;
  uint64_t _changes_reported = 0;
  // True after a successful load_data: only check_and_fix reads it.
  bool _data_loaded = false;
};

}  // namespace ordinex
