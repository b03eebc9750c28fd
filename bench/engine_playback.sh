#!/usr/bin/env bash
# Playback costs measured against sox in the same run:
#  - a 5-minute WAV played through the engine into the instant null sink (null:0) against sox
#    reading the same file to null (aim: at least as fast); the tool's own start-up is printed
#    beside it, since both figures include it;
#  - the CPU time of one minute of paced playback into the null sink, start-up included (aim: at
#    most 0.3% of a core; medians of runs made side by side, since they mostly sleep), beside
#    paplay playing the same minute into a PulseAudio null sink when one can be started, else sox
#    reading that minute once.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/support/timing.sh"
bench_setup engine_playback sox
sox -n -r 44100 -c 2 -b 16 "$work/five.wav" synth 300 sine 440 sine 660 gain -3 2>/dev/null
sox -n -r 44100 -c 2 -b 16 "$work/one.wav" synth 60 sine 440 2>/dev/null
# A song without lyrics shows the search prompt's hint, counted in the settings (a rewrite with two
# fsyncs) only its first 30 times: measured past those, as a player in use runs.
"$cli" config set Cadenzo SearchLyricsPrompt 99 --int >/dev/null

start=$(best_ms "$cli" --version)
ours=$(best_ms env CADENZO_AUDIO=null:0 "$cli" play "$work/five.wav")
peer=$(best_ms sox "$work/five.wav" -n)
awk -v o="$ours" -v p="$peer" -v s="$start" 'BEGIN { printf "5-minute WAV into the instant null sink: cadenzo %d ms (of which %d ms start-up), sox %d ms, ratio ours/peer = %.2f (aim <= 1)\n", o, s, p, o / (p > 0 ? p : 1) }'

# The paced runs and the peer's run side by side, so that both meet the same load.
runs=${PACED_RUNS:-3}
bash "$top/scripts/start-sound-server.sh" >/dev/null 2>&1 || true
load=$(load_averages)
TOGETHER=1 RUNS=$runs medians env CADENZO_AUDIO=null "$cli" play "$work/one.wav" >"$work/ours" &
if command -v paplay >/dev/null && pactl info >/dev/null 2>&1; then
  peer_name="paplay into the PulseAudio null sink"
  TOGETHER=1 RUNS=$runs medians paplay "$work/one.wav" >"$work/peer" &
else
  peer_name="sox reading it once (no sound server)"
  RUNS=$runs medians sox "$work/one.wav" -n >"$work/peer" &
fi
wait
read -r ours _ _ <"$work/ours"
read -r peer _ _ <"$work/peer"
awk -v o="$ours" -v p="$peer" -v n="$peer_name" -v r="$runs" -v before="$load" -v after="$(load_averages)" 'BEGIN {
  printf "one minute of paced playback into the null sink (median of %d; load averages %s, then %s): cadenzo %.0f ms CPU = %.2f%% of a core (aim <= 0.3%%); %s %.0f ms CPU = %.2f%%, ratio ours/peer = %.2f\n", r, before, after, o, o / 600, n, p, p / 600, o / (p > 0 ? p : 1) }'
