#!/usr/bin/env bash
# Builds the benchmarks in build-bench/ and runs every one of them (each measures ours
# beside its reference in the same run), then prints one table of all their BENCH_ROW
# lines: path, size, ours, reference, ratio (ours / reference).
#   bash scripts/bench.sh          the quick sizes (a few minutes)
#   bash scripts/bench.sh --full   the large sizes as well
# The benchmarks need an X display: without DISPLAY an Xvfb is started for the run. The
# start-up benchmark uses the automation port 5001, so nothing else may run in
# verification mode meanwhile. Each benchmark's whole output is kept in
# build-bench/bench-logs/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

full=0
for arg in "$@"; do
  case "$arg" in
    --full) full=1 ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench: unknown argument $arg (use --full or --help)" >&2; exit 2 ;;
  esac
done

build_dir=build-bench
ORDINEX_BUILD_DIR=$build_dir ORDINEX_BUILD_TARGET=benches bash scripts/setup.sh -DORDINEX_BENCH=ON

if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_xvfb
fi
export ORDINEX_BENCH_FULL=$full

logs=$build_dir/bench-logs
rm -rf "$logs"
mkdir -p "$logs"
rows=$logs/rows.tsv
: >"$rows"
failed=()
start=$SECONDS
while IFS= read -r bench; do
  [ -n "$bench" ] || continue
  name=$(basename "$bench")
  echo "bench: running $name" >&2
  t0=$SECONDS
  if (cd "$(dirname "$bench")" && timeout "${ORDINEX_BENCH_TIMEOUT:-900}" "$bench") >"$logs/$name.log" 2>&1; then
    found=$(grep -c '^BENCH_ROW' "$logs/$name.log" || true)
    echo "bench: $name done in $((SECONDS - t0)) s, $found rows" >&2
    [ "$found" -gt 0 ] || failed+=("$name (printed no BENCH_ROW line)")
  else
    echo "bench: $name FAILED (exit $?), see $logs/$name.log" >&2
    failed+=("$name")
  fi
  grep '^BENCH_ROW' "$logs/$name.log" | cut -f2- >>"$rows" || true
done <"$build_dir/bench_list.txt"

echo
awk -F'\t' '
  BEGIN { n = 0; w[1] = 4; w[2] = 4; w[3] = 4; w[4] = 9; w[5] = 5 }
  { n++; for (i = 1; i <= 5; i++) { cell[n, i] = $i; if (length($i) > w[i]) w[i] = length($i) } }
  END {
    printf "%-*s  %-*s  %*s  %*s  %*s\n", w[1], "path", w[2], "size", w[3], "ours", w[4], "reference", w[5], "ratio"
    for (r = 1; r <= n; r++)
      printf "%-*s  %-*s  %*s  %*s  %*s\n", w[1], cell[r, 1], w[2], cell[r, 2], w[3], cell[r, 3], w[4], cell[r, 4], w[5], cell[r, 5]
  }' "$rows"
echo
echo "bench: $(wc -l <"$rows") rows from $(grep -c . "$build_dir/bench_list.txt") benchmarks in $((SECONDS - start)) s$( ((full)) && echo ' (--full)')"
if ((${#failed[@]})); then
  printf 'bench: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
