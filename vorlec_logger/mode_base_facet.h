// Base of the output modes, which decide when and where a logger's entries are written.
// A mode owns the current format object and renders every entry the same way: the bare
// line of the format, then its decoration.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "format_base_facet.h"
#include "log_entry.h"

namespace vorlec {

class ModeBaseFacet {
 public:
  ModeBaseFacet() = default;
  ModeBaseFacet(const ModeBaseFacet&) = delete;
  ModeBaseFacet& operator=(const ModeBaseFacet&) = delete;
  virtual ~ModeBaseFacet() = default;

  // Makes a new format object for cfg.log_format.
  void set_log_it_fn();

  // Takes one entry from a logging call. May run on any thread.
  virtual void log_it(LogEntry&& entry) = 0;
  // Writes out what is pending.
  virtual void save() {}
  // Stops whatever the mode runs in the background.
  virtual void term_step2() {}
  // A snapshot of the captured lines (only the ut mode captures any).
  virtual std::vector<std::string> ut_lines() const { return {}; }
  virtual void ut_clear() {}

 protected:
  // Entries made while verbose was off are written only when marked always.
  static bool is_written(const LogEntry& entry) { return entry.verbose || entry.always; }

  // Bare line plus decoration. Call with _lock held.
  std::string render(const LogEntry& entry) const;

  // Serialises rendering and writing: the drain lock of the normal mode, the per-entry
  // lock of the immediate and ut modes. Also guards the format object.
  mutable std::mutex _lock;
  std::unique_ptr<FormatBaseFacet> _format;
};

}  // namespace vorlec
