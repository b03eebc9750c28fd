#!/usr/bin/env bash
# The end of `cadenzo-cli play`: a 1 s WAV into the instant null sink must end as soon as its work
# is done. Medians over repeated runs (CPU from the operating system's accounting): the wall time
# beyond CPU time, less the same idle share of start-up alone (`--version`, which loads the same
# libraries), is what the player waited for (aim: at most 20 ms). sox reading the same file to
# nothing is the peer, with its own idle time beside it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/support/timing.sh"
bench_setup play_end sox
sox -n -r 44100 -c 2 -b 16 "$work/one.wav" synth 1 sine 440 gain -6 2>/dev/null
# A song without lyrics shows the search prompt's hint, counted in the settings (a rewrite with two
# fsyncs) only its first 30 times: measured past those, as a player in use runs.
"$cli" config set Cadenzo SearchLyricsPrompt 99 --int >/dev/null
load=$(load_averages)

read -r play_cpu _ play_wall < <(RUNS=${RUNS:-15} medians env CADENZO_AUDIO=null:0 "$cli" play "$work/one.wav")
read -r start_cpu _ start_wall < <(RUNS=${RUNS:-15} medians "$cli" --version)
read -r sox_cpu _ sox_wall < <(RUNS=${RUNS:-15} medians sox "$work/one.wav" -n)
awk -v before="$load" -v after="$(load_averages)" -v pc="$play_cpu" -v pw="$play_wall" -v sc="$start_cpu" -v sw="$start_wall" -v xc="$sox_cpu" -v xw="$sox_wall" 'BEGIN {
  waited = (pw - pc) - (sw - sc)
  printf "play of a 1 s WAV into null:0: wall %.1f ms, CPU %.1f ms; start-up alone wall %.1f ms, CPU %.1f ms\n", pw, pc, sw, sc
  printf "  waited beyond CPU and start-up: %.1f ms (aim <= 20); sox reading it: wall %.1f ms, CPU %.1f ms, idle %.1f ms\n", waited, xw, xc, xw - xc
  printf "  ratio of wall times cadenzo/sox = %.2f (load averages %s, then %s)\n", pw / (xw > 0 ? xw : 1), before, after }'
