#!/usr/bin/env bash
# Sets the machine up with what the program needs, builds the program alone (not the
# tests; Release, see cmake/OrdinexBuildFlags.cmake), prints how long that took, and
# starts it in the current directory with the arguments given (for example --ver-mode).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
start=$SECONDS
ORDINEX_PACKAGES=program ORDINEX_BUILD_TARGET=ordinex bash "$here/scripts/setup.sh"
echo "run: set-up and build took $((SECONDS - start)) s; starting ordinex" >&2
exec "$here/build/ordinex" "$@"
