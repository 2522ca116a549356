#!/usr/bin/env bash
# The desktop launcher against a stand-in program: where it works (XDG_DATA_HOME, else
# ~/.local/share; a relative XDG_DATA_HOME ignored), that it makes the folder, passes the
# arguments on unchanged and starts the program found two levels up in bin/; and its
# failures (no folder to work in, a file in the folder's place) stop before the program.
# Usage: launcher_test.sh <path of ordinex-desktop>
set -uo pipefail
launcher=$(readlink -f "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# An installed tree: usr/lib/ordinex/ordinex-desktop and a usr/bin/ordinex that reports
# where it ran and with what.
mkdir -p "$tmp/usr/lib/ordinex" "$tmp/usr/bin"
install -m 755 "$launcher" "$tmp/usr/lib/ordinex/ordinex-desktop"
cat >"$tmp/usr/bin/ordinex" <<'STUB'
#!/bin/sh
pwd >"$ORDINEX_STUB_REPORT"
for arg in "$@"; do printf '[%s]' "$arg" >>"$ORDINEX_STUB_REPORT"; done
mkdir out
STUB
chmod +x "$tmp/usr/bin/ordinex"
export ORDINEX_STUB_REPORT=$tmp/report

# run_launcher <XDG_DATA_HOME or "-" for unset> <HOME or "-"> <args...>: the launcher's
# exit status; a link to it is started from elsewhere, as a menu might.
run_launcher() {
  local xdg=$1 home=$2
  shift 2
  rm -f "$ORDINEX_STUB_REPORT"
  local env_args=(-u XDG_DATA_HOME -u HOME)
  [ "$xdg" = - ] || env_args+=("XDG_DATA_HOME=$xdg")
  [ "$home" = - ] || env_args+=("HOME=$home")
  (cd "$tmp" && env "${env_args[@]}" "$tmp/usr/lib/ordinex/ordinex-desktop" "$@") \
    2>"$tmp/stderr"
}

# expect_workdir <case> <XDG_DATA_HOME> <HOME> <expected folder>
expect_workdir() {
  local name=$1 xdg=$2 home=$3 want=$4
  if ! run_launcher "$xdg" "$home" --ver-mode "two words" ""; then
    fail "$name: launcher failed: $(cat "$tmp/stderr")"
    return
  fi
  local got
  got=$(head -n1 "$ORDINEX_STUB_REPORT" 2>/dev/null)
  [ "$got" = "$(readlink -f "$want")" ] || fail "$name: ran in '$got', expected '$want'"
  [ "$(sed -n 2p "$ORDINEX_STUB_REPORT")" = "[--ver-mode][two words][]" ] ||
    fail "$name: arguments arrived as '$(sed -n 2p "$ORDINEX_STUB_REPORT")'"
  [ -d "$want/out" ] || fail "$name: no out/ in $want"
  rm -rf "$want"
}

mkdir -p "$tmp/home"
expect_workdir "XDG_DATA_HOME set" "$tmp/data" "$tmp/home" "$tmp/data/ordinex"
expect_workdir "XDG_DATA_HOME unset" - "$tmp/home" "$tmp/home/.local/share/ordinex"
expect_workdir "XDG_DATA_HOME empty" "" "$tmp/home" "$tmp/home/.local/share/ordinex"
expect_workdir "XDG_DATA_HOME relative" "rel/data" "$tmp/home" "$tmp/home/.local/share/ordinex"
[ ! -e "$tmp/rel" ] || fail "a relative XDG_DATA_HOME made $tmp/rel"
expect_workdir "folder with blanks" "$tmp/my data" "$tmp/home" "$tmp/my data/ordinex"

# An existing folder is used as it is.
mkdir -p "$tmp/data/ordinex"
echo keep >"$tmp/data/ordinex/mine.json"
run_launcher "$tmp/data" "$tmp/home" || fail "existing folder: launcher failed"
[ "$(cat "$tmp/data/ordinex/mine.json")" = keep ] || fail "existing folder: file changed"

# No folder to work in: a clear message, status 1, and the program is not started.
for case in "nothing set|-|-" "file in the way|$tmp/file-parent|$tmp/home"; do
  IFS='|' read -r name xdg home <<<"$case"
  : >"$tmp/file-parent"
  if run_launcher "$xdg" "$home"; then
    fail "$name: launcher succeeded"
  else
    status=$?
    [ "$status" = 1 ] || fail "$name: status $status, expected 1"
  fi
  grep -q '^ordinex-desktop: ' "$tmp/stderr" || fail "$name: no message, got '$(cat "$tmp/stderr")'"
  [ ! -e "$ORDINEX_STUB_REPORT" ] || fail "$name: the program was started"
done

if [ "$failures" -gt 0 ]; then
  echo "launcher_test: $failures failure(s)" >&2
  exit 1
fi
echo "launcher_test: passed"
