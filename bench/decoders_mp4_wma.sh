#!/usr/bin/env bash
# AAC (M4A and ADTS) and WMA decoding speed against the reference decoder built on the same
# library, in the same run: the same 5-minute clip of each format played by cadenzo-cli into the
# instant null sink (CADENZO_AUDIO=null:0), against `faad` writing raw PCM to /dev/null for AAC
# and `ffmpeg -threads 1 -f null` for WMA. The ratio is the reference's time over ours: our speed
# as a share of the reference's (aim: at least 0.9).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cli=${CADENZO_CLI:-$top/build/release/src/cli/cadenzo-cli}
for tool in ffmpeg faad; do
  command -v "$tool" >/dev/null || { echo "decoders_mp4_wma: $tool is needed"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CADENZO_HOME="$work/home"

# One 5-minute stereo clip with some movement in it, encoded into each format.
ffmpeg -v error -f lavfi -i "sine=f=440:d=300" -f lavfi -i "anoisesrc=d=300:a=0.05:c=pink" \
  -filter_complex "[0][1]amerge=inputs=2,aformat=sample_rates=44100" -c:a pcm_s16le "$work/clip.wav"
ffmpeg -v error -i "$work/clip.wav" -c:a aac -b:a 160k "$work/clip.m4a"
ffmpeg -v error -i "$work/clip.m4a" -c:a copy "$work/clip.aac"
ffmpeg -v error -i "$work/clip.wav" -c:a wmav2 -b:a 160k "$work/clip.wma"

# Best wall time in ms of three runs of a command.
best_ms() {
  local best=
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    local ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

report() {
  awk -v name="$1" -v o="$2" -v peer="$3" -v p="$4" 'BEGIN {
    printf "%-4s 5-minute clip: cadenzo %d ms, %s %d ms, speed ratio (reference time / ours) = %.2f (aim >= 0.9)\n",
           name, o, peer, p, p / (o > 0 ? o : 1) }'
}

for kind in m4a aac; do
  ours=$(best_ms env CADENZO_AUDIO=null:0 "$cli" play "$work/clip.$kind")
  peer=$(best_ms faad -q -f 2 -w "$work/clip.$kind")
  report "$kind" "$ours" faad "$peer"
done
ours=$(best_ms env CADENZO_AUDIO=null:0 "$cli" play "$work/clip.wma")
peer=$(best_ms ffmpeg -v error -threads 1 -i "$work/clip.wma" -f null -)
report wma "$ours" "ffmpeg -threads 1" "$peer"
