// What every benchmark prints for scripts/bench.sh: one line per comparison,
//   BENCH_ROW<TAB>path<TAB>size<TAB>ours<TAB>reference<TAB>ratio
// and whether the run asks for the large sizes (ORDINEX_BENCH_FULL=1, set by
// "bench.sh --full"); without it a benchmark keeps to sizes that finish quickly.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ordinex_bench {

inline bool full_run() {
  const char* value = std::getenv("ORDINEX_BENCH_FULL");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// A measured value with its unit, e.g. value_text(212.43, "ms") == "212.4 ms".
inline std::string value_text(double value, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, value >= 1.0 ? "%.1f %s" : "%.3g %s", value, unit);
  return text;
}

// ours and reference must be in the same unit: the ratio is ours / reference.
inline void bench_row(const std::string& path, const std::string& size, double ours,
                      double reference, const char* unit) {
  char ratio[32] = "n/a";
  if (reference > 0) std::snprintf(ratio, sizeof ratio, "%.2f", ours / reference);
  std::printf("BENCH_ROW\t%s\t%s\t%s\t%s\t%s\n", path.c_str(), size.c_str(),
              value_text(ours, unit).c_str(), value_text(reference, unit).c_str(), ratio);
  std::fflush(stdout);
}

}  // namespace ordinex_bench
