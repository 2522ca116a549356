#!/usr/bin/env bash
# Sets the machine up with what the program needs, builds the program alone (not the
# tests), and starts it in the current directory with the arguments given (for example
# --ver-mode).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
ORDINEX_PACKAGES=program ORDINEX_BUILD_TARGET=ordinex bash "$here/scripts/setup.sh"
exec "$here/build/ordinex" "$@"
