#!/usr/bin/env bash
# Makes the Debian package of ordinex: installs what is missing (as setup.sh does), builds
# the program in Release in build-package/ with Debian's build flags (hardening included),
# and runs CPack's DEB generator on the install rules. Only the program and what dist/
# installs go into the package. The last line printed is the path of the .deb:
#   bash scripts/package.sh && apt install ./build-package/ordinex_*.deb
# An existing build-package/ is reused: only what changed is built again.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
build_dir=build-package

ORDINEX_PACKAGES=package ORDINEX_INSTALL_ONLY=1 bash scripts/setup.sh
for tool in dpkg-buildflags dpkg-shlibdeps cpack; do
  if ! command -v "$tool" >/dev/null; then
    echo "package: $tool is missing: a Debian package is made on Debian (dpkg-dev, cmake)" >&2
    exit 1
  fi
done

flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
ORDINEX_PACKAGES=package ORDINEX_BUILD_DIR=$build_dir ORDINEX_BUILD_TARGET=ordinex \
  bash scripts/setup.sh -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  "-DCMAKE_C_FLAGS=$(flags CPPFLAGS) $(flags CFLAGS)" \
  "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(flags LDFLAGS)" "$@"
cmake --build "$build_dir" --target ordinex_dist_files

out_dir=$build_dir/deb
rm -f "$out_dir"/ordinex_*.deb
(cd "$build_dir" && cpack -G DEB -B "$here/$out_dir" >cpack.log) || {
  cat "$build_dir/cpack.log" >&2
  echo "package: cpack failed" >&2
  exit 1
}
debs=("$out_dir"/ordinex_*.deb)
if [ ! -f "${debs[0]}" ]; then
  echo "package: cpack made no ordinex_*.deb in $out_dir" >&2
  exit 1
fi
echo "$here/${debs[0]}"
