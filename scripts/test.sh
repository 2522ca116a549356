#!/usr/bin/env bash
# Sets the machine up, builds everything (program, tests, their frameworks), and runs every
# test: unit, GUI and end-to-end tests under an Xvfb that this script starts and stops,
# and the package test (it makes the Debian package in build-package/ and checks it),
# then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer. Also
# checks that the C++ sources are in clang-format's form.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
ORDINEX_PACKAGES=all bash scripts/setup.sh

source scripts/xvfb.sh
start_xvfb

status=0
# Formatting: every tracked C++ file must be in clang-format's form (when it is installed).
bash scripts/check_format.sh || status=1

ctest --test-dir build --output-on-failure --no-tests=error -j2 || status=1

if [ "${ORDINEX_SKIP_SANITIZE:-0}" != 1 ]; then
  ORDINEX_PACKAGES=all ORDINEX_BUILD_DIR=build-asan ORDINEX_BUILD_TARGET=unit_tests \
    bash scripts/setup.sh -DORDINEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j2 -L unit || status=1
fi
exit $status
