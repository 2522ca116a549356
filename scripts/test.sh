#!/usr/bin/env bash
# Sets the machine up, builds everything (program, tests, their frameworks), and runs every
# test: unit, GUI and end-to-end tests under an Xvfb that this script starts and stops,
# and the package test (it makes the Debian package from the same build and checks it),
# then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer (a
# Debug build in build-asan/ of just what those tests need). Also checks that the C++
# sources are in clang-format's form. Prints how long each stage took.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

stage_names=()
stage_seconds=()
stage_start=$SECONDS
# stage_done <name>: records the time since the previous stage ended.
stage_done() {
  stage_names+=("$1")
  stage_seconds+=($((SECONDS - stage_start)))
  echo "test: $1 took $((SECONDS - stage_start)) s" >&2
  stage_start=$SECONDS
}
print_stages() {
  echo "test: stage times"
  for i in "${!stage_names[@]}"; do
    printf 'test:   %-44s %5d s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
  printf 'test:   %-44s %5d s\n' "total" "$SECONDS"
}

ORDINEX_PACKAGES=all bash scripts/setup.sh
stage_done "set-up and build"

source scripts/xvfb.sh
start_xvfb

status=0
# Formatting: every tracked C++ file must be in clang-format's form (when it is installed).
bash scripts/check_format.sh || status=1
stage_done "format check"

ctest --test-dir build --output-on-failure --no-tests=error -j2 || status=1
stage_done "tests (unit, gui, e2e, package)"

# The sanitizer build comes after the other tests, not beside them: the GUI and end-to-end
# tests wait for the program with time limits, and a compiler on both cores could make
# them miss those limits.
if [ "${ORDINEX_SKIP_SANITIZE:-0}" != 1 ]; then
  if ORDINEX_PACKAGES=all ORDINEX_BUILD_DIR=build-asan ORDINEX_BUILD_TARGET=unit_tests \
    bash scripts/setup.sh -DORDINEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug; then
    stage_done "sanitizer build"
    ctest --test-dir build-asan --output-on-failure --no-tests=error -j2 -L unit || status=1
    stage_done "sanitizer unit tests"
  else
    echo "test: the sanitizer build failed" >&2
    status=1
  fi
fi
print_stages
exit $status
