#!/usr/bin/env bash
# The Debian package as a user gets it: made by scripts/package.sh from the build folder
# given (the one the tests ran from; nothing is compiled when it is up to date), unpacked
# with dpkg-deb -x into a temporary root, and checked there: exactly the files an
# installation needs and nothing else (no test binaries, static libraries or headers), the
# dependencies, the unpacked program and launcher running, the icons matching their SVG,
# and the desktop entry, the AppStream metadata and the whole package passing their
# validators (desktop-file-validate, appstreamcli, lintian; each one is run when
# installed, as the test set-up does).
# Run from the top of the repository. Usage: package_test.sh <build folder>
set -uo pipefail
build_dir=${1:?usage: package_test.sh <build folder>}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
not_run=()

if ! ORDINEX_PACKAGE_FROM=$build_dir bash scripts/package.sh >"$tmp/package.log" 2>&1; then
  cat "$tmp/package.log" >&2
  echo "package_test: scripts/package.sh failed" >&2
  exit 1
fi
deb=$(tail -n1 "$tmp/package.log")
if [ ! -f "$deb" ] || [[ "$deb" != *.deb ]]; then
  cat "$tmp/package.log" >&2
  echo "package_test: the last line of scripts/package.sh is not a .deb: '$deb'" >&2
  exit 1
fi
echo "package_test: $deb"

root=$tmp/root
dpkg-deb -x "$deb" "$root" || { echo "package_test: dpkg-deb -x failed" >&2; exit 1; }

# --- contents: exactly these files -------------------------------------------------------
expected=(
  usr/bin/ordinex
  usr/lib/ordinex/ordinex-desktop
  usr/share/applications/org.ordinex.ordinex.desktop
  usr/share/doc/ordinex/changelog.Debian.gz
  usr/share/doc/ordinex/copyright
  usr/share/icons/hicolor/128x128/apps/ordinex.png
  usr/share/icons/hicolor/48x48/apps/ordinex.png
  usr/share/icons/hicolor/scalable/apps/ordinex.svg
  usr/share/man/man1/ordinex.1.gz
  usr/share/metainfo/org.ordinex.ordinex.metainfo.xml
)
actual=$(cd "$root" && find . ! -type d | sed 's#^\./##' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
  fail "the package's files differ from the expected list:"
  diff <(echo "$wanted") <(echo "$actual") | sed 's/^/  /' >&2
fi
for exe in usr/bin/ordinex usr/lib/ordinex/ordinex-desktop; do
  [ -x "$root/$exe" ] || fail "$exe is not executable"
done
kind=$(file -b "$root/usr/bin/ordinex")
[[ "$kind" == ELF* && "$kind" == *", stripped"* ]] || fail "usr/bin/ordinex is not a stripped ELF program: $kind"
for gz in usr/share/man/man1/ordinex.1.gz usr/share/doc/ordinex/changelog.Debian.gz; do
  gzip -t "$root/$gz" 2>/dev/null || fail "$gz is not gzip-compressed"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/ordinex/copyright" || fail "copyright is not in the machine-readable format"

# --- control fields: dependencies from the shared libraries, plus the fonts --------------
depends=$(dpkg-deb -f "$deb" Depends)
dep_names=$(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/ //g')
for dep in fonts-liberation2 libtcl8.6 libtk8.6 libc6 libstdc++6; do
  grep -qx -- "$dep" <<<"$dep_names" || fail "Depends lacks $dep: $depends"
done
[[ "$depends" != *-dev* ]] || fail "Depends names a development package: $depends"
[ "$(dpkg-deb -f "$deb" Package)" = ordinex ] || fail "package name is not ordinex"

# --- the unpacked program and launcher ----------------------------------------------------
version=$(cd "$tmp" && "$root/usr/bin/ordinex" -v 2>&1)
status=$?
[[ "$status" = 0 && "$version" = 0.1.0 ]] ||
  fail "unpacked ordinex -v: status $status, output '$version'"
[ ! -e "$tmp/out" ] || fail "ordinex -v made the status directory"
version=$(cd "$tmp" && env XDG_DATA_HOME="$tmp/data" "$root/usr/lib/ordinex/ordinex-desktop" -v 2>&1)
status=$?
[[ "$status" = 0 && "$version" = 0.1.0 ]] ||
  fail "unpacked launcher -v: status $status, output '$version'"
[ -d "$tmp/data/ordinex" ] || fail "the launcher did not make \$XDG_DATA_HOME/ordinex"

# --- the desktop entry starts the installed launcher; the metadata has what stores show ---
desktop=$root/usr/share/applications/org.ordinex.ordinex.desktop
metainfo=$root/usr/share/metainfo/org.ordinex.ordinex.metainfo.xml
grep -qx 'Exec=/usr/lib/ordinex/ordinex-desktop' "$desktop" ||
  fail "the desktop entry does not run /usr/lib/ordinex/ordinex-desktop"
grep -qx 'Icon=ordinex' "$desktop" || fail "the desktop entry does not name the icon ordinex"
for element in '<summary>' '<description>' '<screenshot type="default">' '<image>https://' \
  '<launchable type="desktop-id">org.ordinex.ordinex.desktop</launchable>'; do
  grep -qF "$element" "$metainfo" || fail "metainfo lacks $element"
done

# --- the icons: PNGs of the stated sizes, rendered from the SVG ---------------------------
for size in 48 128; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/ordinex.png
  file -b "$png" | grep -q "PNG image data, $size x $size" ||
    fail "${size}x${size} icon is $(file -b "$png")"
  if command -v rsvg-convert >/dev/null && command -v compare >/dev/null; then
    rsvg-convert -w "$size" -h "$size" "$root/usr/share/icons/hicolor/scalable/apps/ordinex.svg" \
      -o "$tmp/render-$size.png"
    differing=$(compare -metric AE -fuzz 3% "$png" "$tmp/render-$size.png" null: 2>&1)
    [ "$differing" = 0 ] ||
      fail "${size}x${size} icon differs from the SVG in $differing pixels (bash scripts/render_icons.sh)"
  else
    not_run+=("icon against SVG (rsvg-convert, compare)")
  fi
done

# --- validators -------------------------------------------------------------------------
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1)
  status=$?
  [[ "$status" = 0 && -z "$out" ]] || fail "desktop-file-validate: $out"
else
  not_run+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
else
  not_run+=(appstreamcli)
fi
if command -v lintian >/dev/null; then
  # Errors fail; warnings and information are shown for the reader.
  out=$(lintian --fail-on error --display-info "$deb" 2>&1)
  status=$?
  [ -z "$out" ] || printf 'lintian:\n%s\n' "$out"
  [ "$status" = 0 ] || fail "lintian reports errors (status $status)"
else
  not_run+=(lintian)
fi

((${#not_run[@]} == 0)) || printf 'package_test: not installed, not run: %s\n' "${not_run[@]}"
if [ "$failures" -gt 0 ]; then
  echo "package_test: $failures failure(s)" >&2
  exit 1
fi
echo "package_test: passed"
