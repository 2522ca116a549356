// Export of the results table as CSV: asks for a file through the save-file dialog,
// writes the table there (replacing the file whole, or leaving it as it was on failure)
// and shows an error dialog when the write fails. Nothing else changes: the document and
// its needs-save mark stay as they are.
#pragma once

#include <string>
#include <vector>

#include "tk_layer.h"

namespace ordinex {

class DlgboxWrapper;
class Model;

class ResultsExport {
 public:
  ResultsExport() = delete;

  // The Export button's action for model; dialogs asks for the file and tells a failure,
  // parent is the widget the dialogs belong to, display_order the task table's order of
  // tasks (ties are written in it).
  static void run(const Model& model, DlgboxWrapper& dialogs, const tk::Widget& parent,
                  const std::vector<std::string>& display_order = {});
  // Writes the model's results table as CSV to path. False with reason filled on failure.
  [[nodiscard]] static bool write(const Model& model, const std::string& path, std::string& reason,
                                  const std::vector<std::string>& display_order = {});
};

}  // namespace ordinex
