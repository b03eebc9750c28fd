#!/usr/bin/env bash
# The end of `cadenzo-cli play`: a 1 s WAV into the instant null sink must end as soon as its work
# is done. Medians over repeated runs (CPU from the operating system's accounting): the wall time
# beyond CPU time, less the same idle share of start-up alone (`--version`, which loads the same
# libraries), is what the player waited for (aim: at most 20 ms). sox reading the same file to
# nothing is the peer, with its own idle time beside it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cli=${CADENZO_CLI:-$top/build/release/src/cli/cadenzo-cli}
command -v sox >/dev/null || { echo "play_end: sox is needed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CADENZO_HOME="$work/home"
sox -n -r 44100 -c 2 -b 16 "$work/one.wav" synth 1 sine 440 gain -6 2>/dev/null
. "$top/bench/support/timing.sh"

read -r play_cpu _ play_wall < <(RUNS=${RUNS:-15} medians env CADENZO_AUDIO=null:0 "$cli" play "$work/one.wav")
read -r start_cpu _ start_wall < <(RUNS=${RUNS:-15} medians "$cli" --version)
read -r sox_cpu _ sox_wall < <(RUNS=${RUNS:-15} medians sox "$work/one.wav" -n)
awk -v pc="$play_cpu" -v pw="$play_wall" -v sc="$start_cpu" -v sw="$start_wall" -v xc="$sox_cpu" -v xw="$sox_wall" 'BEGIN {
  waited = (pw - pc) - (sw - sc)
  printf "play of a 1 s WAV into null:0: wall %.1f ms, CPU %.1f ms; start-up alone wall %.1f ms, CPU %.1f ms\n", pw, pc, sw, sc
  printf "  waited beyond CPU and start-up: %.1f ms (aim <= 20); sox reading it: wall %.1f ms, CPU %.1f ms, idle %.1f ms\n", waited, xw, xc, xw - xc
  printf "  ratio of wall times cadenzo/sox = %.2f\n", pw / (xw > 0 ? xw : 1) }'
