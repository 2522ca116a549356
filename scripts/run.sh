#!/usr/bin/env bash
# Sets the machine up, builds, and starts ordinex in the current directory with the
# arguments given (for example --ver-mode).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
exec "$here/build/ordinex" "$@"
