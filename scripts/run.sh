#!/usr/bin/env bash
# Installs what is missing, builds the program and runs its main job: the terminal player plays
# the demo song (made here from notes) and shows its lyrics in time. Keys: space pause, arrows
# seek, +/- volume, [ ] lyrics offset, q quit. Extra arguments are played instead of the demo.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" release cadenzo-cli >/dev/null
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
if [ $# -gt 0 ]; then exec "$cli" play "$@"; fi
exec "$cli" play "$demo/cadenzo-demo.wav"
