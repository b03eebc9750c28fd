#!/usr/bin/env bash
# The MP3, Ogg Vorbis and FLAC decoders against the reference decoder built on the same library,
# in the same run: one 5-minute clip of each format played into the instant null sink
# (CADENZO_AUDIO=null:0) against madplay, oggdec and flac -d writing to a discarded standard
# output (flac given an output file copies the input's mode onto it, even onto /dev/null). Prints each speed
# ratio reference time / our time (aim: at least 0.9).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/support/timing.sh"
bench_setup decoders_mp3_vorbis_flac sox lame oggenc flac madplay oggdec
sox -n -r 44100 -c 2 -b 16 "$work/clip.wav" synth 300 sine 100-8000 sine 440 gain -4 2>/dev/null
lame --quiet -b 192 "$work/clip.wav" "$work/clip.mp3"
oggenc -Q -q 5 "$work/clip.wav" -o "$work/clip.ogg"
flac -s -f "$work/clip.wav" -o "$work/clip.flac"

report() {
  local format=$1 peer=$2 ours=$3 theirs=$4
  awk -v f="$format" -v p="$peer" -v o="$ours" -v t="$theirs" 'BEGIN {
    printf "%s, 5 minutes to the instant null sink: cadenzo %d ms, %s %d ms, speed ratio %s/cadenzo = %.2f (aim >= 0.9)\n",
           f, o, p, t, p, t / (o > 0 ? o : 1) }'
}

ours=$(best_ms env CADENZO_AUDIO=null:0 "$cli" play "$work/clip.mp3")
theirs=$(best_ms madplay -q -o raw:- "$work/clip.mp3")
report MP3 madplay "$ours" "$theirs"

ours=$(best_ms env CADENZO_AUDIO=null:0 "$cli" play "$work/clip.ogg")
theirs=$(best_ms oggdec -Q -o - "$work/clip.ogg")
report "Ogg Vorbis" oggdec "$ours" "$theirs"

ours=$(best_ms env CADENZO_AUDIO=null:0 "$cli" play "$work/clip.flac")
theirs=$(best_ms flac -s -d -c "$work/clip.flac")
report FLAC "flac -d" "$ours" "$theirs"
