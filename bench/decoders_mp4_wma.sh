#!/usr/bin/env bash
# AAC (M4A and ADTS) and WMA decoding speed against the reference decoder built on the same
# library, in the same run: the same 5-minute clip of each format played by cadenzo-cli into the
# instant null sink (CADENZO_AUDIO=null:0), against `faad` writing raw PCM to /dev/null for AAC
# and `ffmpeg -threads 1 -f null` for WMA. The ratio is the reference's time over ours: our speed
# as a share of the reference's (aim: at least 0.9). Both wall time and CPU time (user + system)
# are shown: on a shared, loaded machine the CPU time is the steadier figure. Our figures include
# the program's start (its libraries) and the engine's output path.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/support/timing.sh"
bench_setup decoders_mp4_wma ffmpeg faad

# One 5-minute stereo clip with some movement in it, encoded into each format.
ffmpeg -v error -f lavfi -i "sine=f=440:d=300" -f lavfi -i "anoisesrc=d=300:a=0.05:c=pink" \
  -filter_complex "[0][1]amerge=inputs=2,aformat=sample_rates=44100" -c:a pcm_s16le "$work/clip.wav"
ffmpeg -v error -i "$work/clip.wav" -c:a aac -b:a 160k "$work/clip.m4a"
ffmpeg -v error -i "$work/clip.m4a" -c:a copy "$work/clip.aac"
ffmpeg -v error -i "$work/clip.wav" -c:a wmav2 -b:a 160k "$work/clip.wma"

# Best wall time and best CPU time (user + system), in ms, of three runs of a command.
best_ms() {
  local wall= cpu=
  for _ in 1 2 3; do
    local t0 t1 out
    t0=$(date +%s%N)
    out=$( { TIMEFORMAT='%U %S'; time "$@" >/dev/null 2>&1; } 2>&1 )
    t1=$(date +%s%N)
    local ms=$(( (t1 - t0) / 1000000 ))
    local c
    c=$(awk '{printf "%d", ($1 + $2) * 1000}' <<<"$out")
    if [ -z "$wall" ] || [ "$ms" -lt "$wall" ]; then wall=$ms; fi
    if [ -z "$cpu" ] || [ "$c" -lt "$cpu" ]; then cpu=$c; fi
  done
  echo "$wall $cpu"
}

report() {
  awk -v name="$1" -v peer="$3" -v o="$2" -v p="$4" 'BEGIN {
    split(o, a, " "); split(p, b, " ")
    printf "%-4s 5-minute clip: cadenzo %d ms wall / %d ms CPU, %s %d ms wall / %d ms CPU; speed ratio (reference time / ours) wall %.2f, CPU %.2f (aim >= 0.9)\n",
           name, a[1], a[2], peer, b[1], b[2], b[1] / (a[1] > 0 ? a[1] : 1), b[2] / (a[2] > 0 ? a[2] : 1) }'
}

for kind in m4a aac; do
  ours=$(best_ms env CADENZO_AUDIO=null:0 "$cli" play "$work/clip.$kind")
  peer=$(best_ms faad -q -f 2 -w "$work/clip.$kind")
  report "$kind" "$ours" faad "$peer"
done
ours=$(best_ms env CADENZO_AUDIO=null:0 "$cli" play "$work/clip.wma")
peer=$(best_ms ffmpeg -v error -threads 1 -i "$work/clip.wma" -f null -)
report wma "$ours" "ffmpeg -threads 1" "$peer"
