#!/usr/bin/env bash
# Installs whatever Debian packages are needed and missing, then configures and builds the
# project. Safe to run again: it installs and rebuilds only what is missing or changed.
#   ORDINEX_PACKAGES     program: what building and running the program needs;
#                        package: that and the tools that make the Debian package;
#                        all (default): also the tests, benchmarks, sanitizer and fuzz builds
#   ORDINEX_BUILD_DIR    build directory (default build)
#   ORDINEX_BUILD_TARGET one target to build (default: everything)
#   ORDINEX_INSTALL_ONLY 1: install the packages, then stop (no configure, no build)
# Arguments are passed on to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."

# GoogleTest is in the first list because configuring the project asks for it; lld links
# several times faster than the default linker (the build uses it when it is there).
program_packages=(
  build-essential cmake ninja-build pkg-config lld
  tcl8.6-dev tk8.6-dev libx11-dev
  nlohmann-json3-dev libfmt-dev libgtest-dev libgmock-dev lsb-release
  fonts-liberation2
)
# CPack's DEB generator finds the dependencies with dpkg-shlibdeps, which needs file.
package_packages=(dpkg-dev file)
# The package test also validates what the package installs.
test_packages=(
  libbenchmark-dev libspdlog-dev
  tk xvfb xauth x11-apps imagemagick clang clang-format
  "${package_packages[@]}" desktop-file-utils appstream lintian librsvg2-bin
)
packages=("${program_packages[@]}")
case "${ORDINEX_PACKAGES:-all}" in
  program) ;;
  package) packages+=("${package_packages[@]}") ;;
  *) packages+=("${test_packages[@]}") ;;
esac

# Another distribution: no apt-get and no Debian package database to ask. Name what is
# needed (by its Debian name) and go on: cmake says precisely what it cannot find.
if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  echo "setup: apt-get is not available here, so nothing is installed." >&2
  echo "setup: install your distribution's equivalents of these Debian packages:" >&2
  echo "setup:   ${packages[*]}" >&2
  missing_tools=()
  for tool in cmake ninja c++ pkg-config; do
    command -v "$tool" >/dev/null || missing_tools+=("$tool")
  done
  if ((${#missing_tools[@]})); then
    echo "setup: missing commands: ${missing_tools[*]}" >&2
    exit 1
  fi
else
  missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
      if ! command -v sudo >/dev/null; then
        echo "setup: these packages are missing; install them as root: ${missing[*]}" >&2
        exit 1
      fi
      sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

[ "${ORDINEX_INSTALL_ONLY:-0}" != 1 ] || exit 0

build_dir=${ORDINEX_BUILD_DIR:-build}
build_start=$SECONDS
if ! cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null; then
  echo "setup: configuring failed; the packages needed are (Debian names): ${packages[*]}" >&2
  exit 1
fi
cmake --build "$build_dir" ${ORDINEX_BUILD_TARGET:+--target "$ORDINEX_BUILD_TARGET"}
echo "setup: configured and built ${ORDINEX_BUILD_TARGET:-everything} in $build_dir/ in $((SECONDS - build_start)) s"
