/*
 * Turns the model's results into CSV text and writes it to the path the dialog returns, with run
 * adding the dialogs and the error log around write, which needs neither.
 */
#include "mvc_view/results_export.h"

#include "model.h"
#include "mvc_model/document_file.h"
#include "mvc_model/results_csv.h"
#include "mvc_model/results_table.h"
#include "mvc_view/dlgbox_wrapper.h"
#include "svc_core.h"
#include "vorlec_logger/logger.h"

namespace ordinex {

void ResultsExport::run(const Model& model, DlgboxWrapper& dialogs, const tk::Widget& parent,
                        const std::vector<std::string>& display_order) {
  const std::string path = dialogs.file_export(parent);
  // An empty path ends the export quietly, with no file written and no error shown.
  if (path.empty()) return;
  std::string reason;
  if (write(model, path, reason, display_order)) return;
  svc_core::log->err("export: cannot write " + path + ": " + reason);
  dialogs.export_failed(parent, path, reason);
}

bool ResultsExport::write(const Model& model, const std::string& path, std::string& reason,
                          const std::vector<std::string>& display_order) {
  // The whole text is built in memory before the file write is called.
  return DocumentFile::write(path, ResultsCsv::text(ResultsTable::rows(model, display_order)),
                             reason);
}

}  // namespace ordinex
