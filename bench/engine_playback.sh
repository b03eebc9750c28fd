#!/usr/bin/env bash
# Playback costs measured against sox in the same run:
#  - a 5-minute WAV decoded through the engine into an instant sink (the recorder writing to
#    /dev/null) against sox reading the same file to null (aim: at least as fast); the tool's own
#    start-up is printed beside it, since both figures include it;
#  - the CPU time of one minute of paced playback into the null sink (aim: under 1% of a core),
#    beside the CPU sox needs to read that minute once.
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
# User plus system CPU seconds of a command.
cpu_s() {
  local out
  out=$( { TIMEFORMAT='%U %S'; time "$@" >/dev/null 2>&1; } 2>&1 )
  awk '{printf "%.3f", $1 + $2}' <<<"$out"
}

start=$(best_ms "$cli" --version)
ours=$(best_ms "$cli" decode "$work/five.wav" -o /dev/null)
peer=$(best_ms sox "$work/five.wav" -n)
awk -v o="$ours" -v p="$peer" -v s="$start" 'BEGIN { printf "decode 5-minute WAV to an instant sink: cadenzo %d ms (of which %d ms start-up), sox %d ms, ratio ours/peer = %.2f (aim <= 1)\n", o, s, p, o / (p > 0 ? p : 1) }'

ours=$(cpu_s env CADENZO_AUDIO=null "$cli" play "$work/one.wav")
peer=$(cpu_s sox "$work/one.wav" -n)
awk -v o="$ours" -v p="$peer" 'BEGIN { printf "one minute of paced playback: cadenzo %.3f s CPU = %.2f%% of a core (aim < 1%%); sox reading it once %.3f s, ratio ours/peer = %.2f\n", o, o * 100 / 60, p, o / (p > 0 ? p : 0.001) }'
