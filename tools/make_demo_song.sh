#!/usr/bin/env bash
# Makes the demo song from notes with sox: a little tune of plucked notes over a soft bass,
# written as OUT (a .wav file; 44.1 kHz stereo). Its lyrics are data/demo/cadenzo-demo.lrc.
set -euo pipefail
out=${1:?usage: make_demo_song.sh OUT.wav}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Two bars per lyrics line: note names and lengths in beats (one beat = 0.4 s).
melody="C4:1 E4:1 G4:1 E4:1  F4:1 A4:1 G4:2  E4:1 G4:1 C5:1 G4:1  A4:1 F4:1 G4:2
        C5:1 B4:1 A4:1 G4:1  F4:1 E4:1 D4:2  E4:1 F4:1 G4:1 A4:1  G4:2 C4:2
        C4:1 E4:1 G4:1 E4:1  F4:1 A4:1 G4:2  E4:1 D4:1 C4:2  C4:4"
i=0
parts=()
for note in $melody; do
  name=${note%%:*}
  beats=${note##*:}
  len=$(awk "BEGIN { print $beats * 0.4 }")
  f="$tmp/n$(printf %03d $i).wav"
  sox -n -r 44100 -c 2 -b 16 "$f" synth "$len" pluck "$name" synth "$len" sine "${name%?}2" \
      remix - fade 0.005 "$len" 0.05 gain -6 2>/dev/null
  parts+=("$f")
  i=$((i + 1))
done
sox "${parts[@]}" "$out" gain -n -3
