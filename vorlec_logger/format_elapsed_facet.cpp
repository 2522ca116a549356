#include "format_elapsed_facet.h"

#include <fmt/format.h>

#include <cmath>

#include "vorlec_logger/cfg.h"

namespace vorlec {

int FormatElapsedFacet::log_format() const { return Cfg::log_format_elapsed; }

std::string FormatElapsedFacet::build_line(const LogEntry& entry) const {
  const std::string column = elapsed_column(entry.dts);
  if (entry.is_date_time()) return get_full_dts(entry.dts);
  if (entry.is_dot()) return ".";
  if (!entry.prefix) return entry.text();
  return column + ' ' + tag(entry) + ' ' + entry.text();
}

std::string FormatElapsedFacet::get_full_dts(double dts) const {
  return std::string(10, ' ') + FormatBaseFacet::get_full_dts(dts);
}

std::string FormatElapsedFacet::elapsed_column(double dts) {
  Cfg& c = cfg();
  double elapsed = dts - c.start_time;
  if (elapsed >= 3600.0) {
    c.start_time = dts;
    elapsed = 0.0;
  }
  // An entry stamped before the reference (a clock step back, a forward time adjustment)
  // shows as zero rather than as a negative column.
  const long long micros = elapsed > 0.0 ? std::llround(elapsed * 1e6) : 0;
  return fmt::format("{:02}:{:02}.{:03}", micros / 60000000, micros / 1000000 % 60,
                     micros % 1000000 / 1000);
}

}  // namespace vorlec
