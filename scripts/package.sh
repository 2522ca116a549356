#!/usr/bin/env bash
# Makes the Debian package of ordinex: installs what is missing (as setup.sh does), builds
# the program in the Release build (Debian's hardening flags; see
# cmake/OrdinexBuildFlags.cmake) in build/, the folder scripts/run.sh and scripts/test.sh
# build in, so an up-to-date build is packaged without compiling anything, and runs
# CPack's DEB generator on the install rules. Only the program and what dist/ installs go
# into the package. The last line printed is the path of the .deb:
#   bash scripts/package.sh && apt install ./build/deb/ordinex_*.deb
# Arguments go to cmake's configure step (-DORDINEX_WEB_URL=..., -DORDINEX_MAINTAINER=...).
#   ORDINEX_BUILD_DIR     the build folder (default build)
#   ORDINEX_PACKAGE_FROM  a build folder that is configured already (the package test's):
#                         only what is out of date is built there, nothing is configured
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

ORDINEX_PACKAGES=package ORDINEX_INSTALL_ONLY=1 bash scripts/setup.sh
for tool in dpkg-shlibdeps cpack; do
  if ! command -v "$tool" >/dev/null; then
    echo "package: $tool is missing: a Debian package is made on Debian (dpkg-dev, cmake)" >&2
    exit 1
  fi
done

if [ -n "${ORDINEX_PACKAGE_FROM:-}" ]; then
  build_dir=$(cd "$ORDINEX_PACKAGE_FROM" && pwd)
  cmake --build "$build_dir" --target ordinex ordinex_dist_files
else
  build_dir=${ORDINEX_BUILD_DIR:-build}
  [[ "$build_dir" = /* ]] || build_dir=$here/$build_dir
  ORDINEX_PACKAGES=package ORDINEX_BUILD_DIR=$build_dir ORDINEX_BUILD_TARGET=ordinex \
    bash scripts/setup.sh "$@"
  cmake --build "$build_dir" --target ordinex_dist_files
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
if [ "$build_type" != Release ]; then
  echo "package: $build_dir is a $build_type build; the package is made from a Release build" >&2
  exit 1
fi

out_dir=$build_dir/deb
rm -f "$out_dir"/ordinex_*.deb
(cd "$build_dir" && cpack -G DEB -B "$out_dir" >cpack.log) || {
  cat "$build_dir/cpack.log" >&2
  echo "package: cpack failed" >&2
  exit 1
}
debs=("$out_dir"/ordinex_*.deb)
if [ ! -f "${debs[0]}" ]; then
  echo "package: cpack made no ordinex_*.deb in $out_dir" >&2
  exit 1
fi
echo "${debs[0]}"
