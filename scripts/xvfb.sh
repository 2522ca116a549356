# Sourced by test.sh and bench.sh: start_xvfb starts a private Xvfb on the first free
# display number from 90 (or on ORDINEX_TEST_DISPLAY), exports DISPLAY and stops the
# server when the calling script exits.
start_xvfb() {
  local display_num=${ORDINEX_TEST_DISPLAY:-}
  if [ -z "$display_num" ]; then
    for n in $(seq 90 140); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display_num=$n; break; }
    done
  fi
  if ! command -v Xvfb >/dev/null; then
    echo "$(basename "$0"): Xvfb is missing (Debian package xvfb); or set DISPLAY" >&2
    exit 1
  fi
  Xvfb ":$display_num" -screen 0 1600x1200x24 -noreset -nolisten tcp >/tmp/ordinex-xvfb.log 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
  export DISPLAY=":$display_num"
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display_num" ] && break; sleep 0.05; done
}
