#!/usr/bin/env bash
# Playback costs measured against sox in the same run:
#  - a 5-minute WAV decoded through the engine into an instant sink (the recorder writing to
#    /dev/null) against sox reading the same file to null (aim: at least as fast); the tool's own
#    start-up is printed beside it, since both figures include it;
#  - the CPU time of one minute of paced playback into the null sink, start-up included (aim: at
#    most 0.3% of a core; medians of runs made side by side, since they mostly sleep), beside
#    paplay playing the same minute into a PulseAudio null sink when one can be started, else sox
#    reading that minute once.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cli=${CADENZO_CLI:-$top/build/release/src/cli/cadenzo-cli}
command -v sox >/dev/null || { echo "engine_playback: sox is needed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CADENZO_HOME="$work/home"
sox -n -r 44100 -c 2 -b 16 "$work/five.wav" synth 300 sine 440 sine 660 gain -3 2>/dev/null
sox -n -r 44100 -c 2 -b 16 "$work/one.wav" synth 60 sine 440 2>/dev/null

. "$top/bench/support/timing.sh"

start=$(best_ms "$cli" --version)
ours=$(best_ms "$cli" decode "$work/five.wav" -o /dev/null)
peer=$(best_ms sox "$work/five.wav" -n)
awk -v o="$ours" -v p="$peer" -v s="$start" 'BEGIN { printf "decode 5-minute WAV to an instant sink: cadenzo %d ms (of which %d ms start-up), sox %d ms, ratio ours/peer = %.2f (aim <= 1)\n", o, s, p, o / (p > 0 ? p : 1) }'

runs=${PACED_RUNS:-3}
read -r ours _ _ < <(TOGETHER=1 RUNS=$runs medians env CADENZO_AUDIO=null "$cli" play "$work/one.wav")
bash "$top/scripts/start-sound-server.sh" >/dev/null 2>&1 || true
if command -v paplay >/dev/null && pactl info >/dev/null 2>&1; then
  peer_name="paplay into the PulseAudio null sink"
  read -r peer _ _ < <(TOGETHER=1 RUNS=$runs medians paplay "$work/one.wav")
else
  peer_name="sox reading it once (no sound server)"
  read -r peer _ _ < <(RUNS=$runs medians sox "$work/one.wav" -n)
fi
awk -v o="$ours" -v p="$peer" -v n="$peer_name" -v r="$runs" 'BEGIN {
  printf "one minute of paced playback into the null sink (median of %d): cadenzo %.0f ms CPU = %.2f%% of a core (aim <= 0.3%%); %s %.0f ms CPU = %.2f%%, ratio ours/peer = %.2f\n", r, o, o / 600, n, p, p / 600, o / (p > 0 ? p : 1) }'
