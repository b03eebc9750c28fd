#!/usr/bin/env bash
# The window conformance suite (ctest label "gui") on real X11 windows: starts its own Xvfb, runs
# the suite at scale factor 1 and again at 2, and stops Xvfb.
#   gui-tests.sh [BUILD_DIR]   (default build/release)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}

# The first free display number from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do
  xdpyinfo -display ":$display" >/dev/null 2>&1 && break
  kill -0 "$xvfb" 2>/dev/null || { echo "gui-tests: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done

status=0
for scale in 1 2; do
  echo "gui-tests: QT_SCALE_FACTOR=$scale"
  (cd "$build" && DISPLAY=":$display" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
     ctest --output-on-failure --timeout 120 -L gui) || status=1
done
exit $status
