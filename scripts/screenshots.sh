#!/usr/bin/env bash
# Remakes the README guide's pictures in docs/images/: builds the program and the guide's
# driver (scripts/screenshots/), starts an Xvfb of its own, and lets the driver take the
# program through the guide's steps in verification mode, saving a picture of the window
# after each with the program's picture command. It prints each picture with its caption,
# and the CSV that the export step wrote (the README's "Export" step shows it).
# Needs the automation port 127.0.0.1:5001 free: nothing else may run in verification
# mode meanwhile (or run it in a network namespace of its own).
# Arguments are passed on to cmake's configure step (as with setup.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
out_dir=docs/images

ORDINEX_PACKAGES=all ORDINEX_BUILD_TARGET=ordinex_screenshots bash scripts/setup.sh "$@"

source scripts/xvfb.sh
start_xvfb

build/scripts/screenshots/ordinex_screenshots "$out_dir"
du -ch "$out_dir"/*.png | tail -n1 | sed 's/^/screenshots: pictures in all: /'
