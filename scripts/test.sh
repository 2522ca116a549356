#!/usr/bin/env bash
# Sets the machine up, builds, and runs every test: unit, GUI and end-to-end tests under
# an Xvfb that this script starts and stops, then the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh

display_num=${ORDINEX_TEST_DISPLAY:-}
if [ -z "$display_num" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display_num=$n; break; }
  done
fi
Xvfb ":$display_num" -screen 0 1600x1200x24 -noreset -nolisten tcp >/tmp/ordinex-xvfb.log 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
export DISPLAY=":$display_num"
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display_num" ] && break; sleep 0.05; done

status=0
ctest --test-dir build --output-on-failure -j2 || status=1

if [ "${ORDINEX_SKIP_SANITIZE:-0}" != 1 ]; then
  ORDINEX_BUILD_DIR=build-asan ORDINEX_BUILD_TARGET=unit_tests bash scripts/setup.sh -DORDINEX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  ctest --test-dir build-asan --output-on-failure -j2 -L unit || status=1
fi
exit $status
