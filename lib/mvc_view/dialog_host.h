// What the dialog boxes need from the program: the current document's name for their
// texts and offered file names and, in verification mode, the test driver's queued
// answers, taken in place of showing a dialog. The main window implements it and hands it
// to DlgboxWrapper for its life.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace ordinex {

class DialogHost {
 public:
  virtual ~DialogHost() = default;

  // The document's path, or "" when none is open.
  virtual std::string document_name() const = 0;
  // Whether the test driver has switched dialogs to its queued answers.
  virtual bool answers_queued() const = 0;
  // The number of answers waiting, shown by the notice over the window.
  virtual std::size_t queued_count() const = 0;
  // Seconds the notice stays up before the queued answer is taken.
  virtual double notice_seconds() const = 0;
  // Takes the oldest queued answer for a dialog of dlgbox_type (and records it).
  virtual nlohmann::ordered_json take_answer(const std::string& dlgbox_type) = 0;
  // A dialog is about to wait for a person (no answer queued, or one it cannot take):
  // in verification mode the driver's command that raised it is answered now with "nak"
  // and `reason`, and the dialog's own event loop serves the driver's later commands.
  virtual void dialog_waits(const std::string& reason) = 0;
};

}  // namespace ordinex
