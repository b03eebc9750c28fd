#!/usr/bin/env bash
# CPU of the terminal player playing a 60 s MP3 with its lyrics shown, against mpg123 playing the
# same file into the same sound server in the same run (a PulseAudio null sink when one can be
# started; otherwise both into silent outputs paced by the clock). Medians of RUNS runs of each
# (CPU from the operating system's accounting, start-up included), all started side by side so
# that both meet the same load. Aim: at most 1.1x mpg123.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/support/timing.sh"
bench_setup player_cpu sox lame mpg123 python3
seconds=${PLAYER_CPU_SECONDS:-60}
runs=${RUNS:-3}
sox -n -r 44100 -c 2 -b 16 "$work/song.wav" synth "$seconds" pluck C4 sine 330 gain -6 2>/dev/null
lame --quiet -b 192 "$work/song.wav" "$work/song.mp3"
{
  for ((s = 0; s < seconds; s++)); do printf '[%02d:%02d.00]Line number %d of the song\n' $((s / 60)) $((s % 60)) "$s"; done
} >"$work/song.lrc"

bash "$top/scripts/start-sound-server.sh" >/dev/null 2>&1 || true
if pactl info >/dev/null 2>&1; then
  where="the PulseAudio server (ALSA default device for both)"
  ours_env=(CADENZO_AUDIO=alsa)
  peer=(mpg123 -q -o alsa "$work/song.mp3")
else
  where="no sound server: both paced by the clock into silent outputs"
  ours_env=(CADENZO_AUDIO=null:1)
  peer=(sh -c "mpg123 -q -w - '$work/song.mp3' | sox -q -t wav - -n rate 44100 speed 1.0 >/dev/null 2>&1; true")
fi

load=$(load_averages)
MEDIANS_OUT="$work/said" TOGETHER=1 RUNS=$runs medians env "${ours_env[@]}" "$cli" play "$work/song.mp3" >"$work/ours" &
TOGETHER=1 RUNS=$runs medians "${peer[@]}" >"$work/peer" &
wait
read -r ours _ ours_wall <"$work/ours"
read -r theirs _ theirs_wall <"$work/peer"
lines=$(grep -c $'\t' "$work/said" || true)
awk -v o="$ours" -v ow="$ours_wall" -v p="$theirs" -v pw="$theirs_wall" -v s="$seconds" -v w="$where" -v l="$lines" \
  -v r="$runs" -v before="$load" -v after="$(load_averages)" 'BEGIN {
  printf "playing a %d s MP3 with %d lyrics lines shown, into %s (medians of %d side by side; load averages %s, then %s):\n", s, l, w, r, before, after
  printf "  cadenzo-cli play %.0f ms CPU (%.1f s wall), mpg123 %.0f ms CPU (%.1f s wall), ratio ours/peer = %.2f (aim <= 1.1)\n", o, ow / 1000, p, pw / 1000, o / (p > 0 ? p : 1) }'
