#!/usr/bin/env bash
# Installs whatever Debian packages the project needs and are missing, then configures and
# builds the project into build/. Safe to run again: it installs and rebuilds only what is
# missing or changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  tcl8.6-dev tk8.6-dev
  nlohmann-json3-dev libfmt-dev libspdlog-dev
  xvfb xauth x11-apps imagemagick lsb-release clang
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${ORDINEX_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build_dir" ${ORDINEX_BUILD_TARGET:+--target "$ORDINEX_BUILD_TARGET"}
