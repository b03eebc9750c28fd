#!/usr/bin/env bash
# CPU of the terminal player playing an MP3 with its lyrics shown, against mpg123 playing the same
# file into the same sound server in the same run (a PulseAudio null sink when one can be
# started; otherwise both into their silent outputs paced by the clock). Aim: not above mpg123.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cli=${CADENZO_CLI:-$top/build/release/src/cli/cadenzo-cli}
for tool in sox lame mpg123; do command -v $tool >/dev/null || { echo "player_cpu: $tool is needed"; exit 1; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CADENZO_HOME="$work/home"
seconds=${PLAYER_CPU_SECONDS:-20}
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

# CPU seconds and wall seconds of a command; its standard output goes to $work/said.
cpu_s() {
  local out
  out=$( { TIMEFORMAT='%U %S %R'; time "$@" >"$work/said" 2>/dev/null; } 2>&1 )
  awk '{printf "%.3f %.1f\n", $1 + $2, $3}' <<<"$out"
}
read -r ours ours_wall < <(cpu_s env "${ours_env[@]}" "$cli" play "$work/song.mp3")
lines=$(grep -c $'\t' "$work/said" || true)
read -r theirs theirs_wall < <(cpu_s "${peer[@]}")
awk -v o="$ours" -v ow="$ours_wall" -v p="$theirs" -v pw="$theirs_wall" -v s="$seconds" -v w="$where" -v l="$lines" 'BEGIN {
  printf "playing a %d s MP3 with %d lyrics lines shown, into %s:\n", s, l, w
  printf "  cadenzo-cli play %.3f s CPU (%.1f s wall), mpg123 %.3f s CPU (%.1f s wall), ratio ours/peer = %.2f (aim <= 1)\n", o, ow, p, pw, o / (p > 0 ? p : 0.001) }'
