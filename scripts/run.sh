#!/usr/bin/env bash
# Installs what is missing, builds the programs and runs the main job: the demo song (made here
# from notes) plays with its lyrics in time, in the desktop player when a display answers, else in
# the terminal player (keys: space pause, arrows seek, +/- volume, [ ] lyrics offset, q quit).
# Extra arguments are played instead of the demo.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# A display that answers: X11 (DISPLAY; before setup has installed xdpyinfo, a local display's
# socket) or Wayland (WAYLAND_DISPLAY, its socket there).
x11_answers() {
  if command -v xdpyinfo >/dev/null; then xdpyinfo >/dev/null 2>&1; return; fi
  local n=${DISPLAY#*:}
  [ -S "/tmp/.X11-unix/X${n%%.*}" ]
}
desktop=
if [ -n "${DISPLAY:-}" ] && x11_answers; then
  desktop=x11
elif [ -n "${WAYLAND_DISPLAY:-}" ] && [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/$WAYLAND_DISPLAY" ]; then
  desktop=wayland
fi
if [ -n "$desktop" ]; then
  echo "run: a display answers ($desktop): starting the desktop player cadenzo"
else
  echo "run: no display: starting the terminal player (cadenzo-cli play)"
fi

bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" release cadenzo-cli ${desktop:+cadenzo} >/dev/null
cli="$top/build/release/src/cli/cadenzo-cli"

demo="$top/build/release/demo"
if [ ! -s "$demo/cadenzo-demo.wav" ]; then
  mkdir -p "$demo"
  bash "$top/tools/make_demo_song.sh" "$demo/cadenzo-demo.part.wav"
  mv "$demo/cadenzo-demo.part.wav" "$demo/cadenzo-demo.wav"
fi
# Copied once, so that an offset the user saved with [ and ] stays.
[ -f "$demo/cadenzo-demo.lrc" ] || cp "$top/data/demo/cadenzo-demo.lrc" "$demo/"

# Without a sound device the demo still runs, paced by the clock, so its lyrics can be watched.
if [ -z "${CADENZO_AUDIO:-}" ]; then
  if ! { [ -n "$(ls /dev/snd/pcm* 2>/dev/null)" ] || pactl info >/dev/null 2>&1; }; then
    echo "run: no sound device found; playing into the silent null sink at normal speed" >&2
    export CADENZO_AUDIO=null:1
  fi
fi
[ $# -gt 0 ] || set -- "$demo/cadenzo-demo.wav"
if [ -n "$desktop" ]; then
  # Only X11 is reached without the platform named; on Wayland alone Qt's own plugin is asked for.
  [ "$desktop" = wayland ] && [ -z "${DISPLAY:-}" ] && export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-wayland}
  exec "$top/build/release/src/ui/cadenzo" "$@"
fi
exec "$cli" play "$@"
