#!/usr/bin/env bash
# Start-up of cadenzo-cli against peers in the same run (medians of CPU time from the operating
# system's accounting over repeated runs, start-up included):
#  - `cadenzo-cli --version` against `mpg123 --version` (aim: within 3x);
#  - `cadenzo-cli info` of an MP3 against `ffprobe -v quiet` on the same file (aim: at most 0.5x);
#  - the peak resident size of `cadenzo-cli play` of a 60 s MP3 into the instant null sink beside
#    mpg123 decoding the same file (aim: at most 2x).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/support/timing.sh"
bench_setup startup sox lame mpg123 ffprobe python3
sox -n -r 44100 -c 2 -b 16 "$work/song.wav" synth 60 sine 440 gain -6 2>/dev/null
lame --quiet -b 128 "$work/song.wav" "$work/song.mp3"

ratio() {  # label ours peer-name peer aim unit
  awk -v l="$1" -v o="$2" -v n="$3" -v p="$4" -v a="$5" -v u="$6" 'BEGIN {
    printf "%s: cadenzo %.1f %s, %s %.1f %s, ratio cadenzo/%s = %.2f (aim %s)\n", l, o, u, n, p, u, n, o / (p > 0 ? p : 1), a }'
}

read -r ours _ _ < <(medians "$cli" --version)
read -r theirs _ _ < <(medians mpg123 --version)
ratio "--version, CPU" "$ours" "mpg123" "$theirs" "<= 3" ms

read -r ours _ _ < <(medians "$cli" info "$work/song.mp3")
read -r theirs _ _ < <(medians ffprobe -v quiet "$work/song.mp3")
ratio "info of an MP3, CPU" "$ours" "ffprobe" "$theirs" "<= 0.5" ms

read -r _ ours _ < <(RUNS=3 medians env CADENZO_AUDIO=null:0 "$cli" play "$work/song.mp3")
read -r _ theirs _ < <(RUNS=3 medians mpg123 -q -w /dev/null "$work/song.mp3")
ratio "play of a 60 s MP3, peak RSS" "$ours" "mpg123" "$theirs" "<= 2" kB
