#!/usr/bin/env bash
# The desktop program against desktop players, in one run under an Xvfb of its own, all playing the
# same MP3 into the same PulseAudio null sink side by side (so that all meet the same load):
# `cadenzo` with its lyrics shown, Audacious, Qmmp and Qmmp with osdlyrics beside it (the players show
# no lyrics; osdlyrics does, for the player it finds on the session bus). Figures: CPU (user+system
# over SECONDS of playback from /proc/PID/stat), peak resident size (VmHWM), and the time from start
# to first sound (the player's stream running on the sink), for cadenzo as the median of three warm
# starts. Aims: CPU at most Audacious's, RSS at most 60 MB, first sound under 300 ms.
# The peers come from Debian (bench/desktop_peers.txt) and are installed here when missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/support/timing.sh"
bench_setup desktop_cpu sox lame Xvfb pulseaudio pactl dbus-daemon python3
program=${CADENZO_PROGRAM:-$top/build/release/src/ui/cadenzo}
[ -x "$program" ] || { echo "desktop_cpu: $program is not built"; exit 1; }
seconds=${DESKTOP_CPU_SECONDS:-60}
hz=$(getconf CLK_TCK)

mapfile -t peers < <(grep -v '^\s*#' "$top/bench/desktop_peers.txt" | tr -s ' \t' '\n' | grep -v '^$')
missing=()
for p in "${peers[@]}"; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)" = installed ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "desktop_cpu: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    echo "desktop_cpu: could not install ${missing[*]}; those peers are left out"
fi

# The processes of a peer that others started for it (osdlyrics' daemon, started by the bus).
family() { pgrep -f "$1" | while read -r p; do grep -qz "$work" "/proc/$p/environ" 2>/dev/null && echo "$p"; done; }

# One private desktop for everyone: display, sound server, session bus, runtime and home folders.
pids=()
cleanup() {
  pids+=($(family osdlyrics))
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
display=120
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
mkdir -m 700 -p "$work/run" "$work/pulse" "$work/user"
HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" XDG_CONFIG_HOME="$work/pulse" pulseaudio --daemonize=no -n \
  --exit-idle-time=-1 --disallow-exit --load="module-null-sink sink_name=desktop_bench" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display" PULSE_SERVER="unix:$work/pulse/native" XDG_RUNTIME_DIR="$work/run" HOME="$work/user"
export XDG_CONFIG_HOME="$work/user/.config" XDG_DATA_HOME="$work/user/.local/share" QT_QPA_PLATFORM=xcb
unset CADENZO_AUDIO
# Started after the exports: the services it starts (osdlyrics' daemon) live in this desktop too.
dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 1 100); do pactl info >/dev/null 2>&1 && [ -s "$work/bus" ] && xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

sox -n -r 44100 -c 2 -b 16 "$work/song.wav" synth $((seconds + 30)) pluck C4 sine 330 gain -6 2>/dev/null
lame --quiet -b 192 --tt "Desktop Bench" --ta "Cadenzo" "$work/song.wav" "$work/Cadenzo - Desktop Bench.mp3"
song="$work/Cadenzo - Desktop Bench.mp3"
{
  for ((s = 0; s < seconds + 30; s++)); do printf '[%02d:%02d.00]Line number %d of the song\n' $((s / 60)) $((s % 60)) "$s"; done
} >"$work/Cadenzo - Desktop Bench.lrc"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# The processes among PIDS... whose stream runs on the sink (uncorked).
sounding() {
  pactl list sink-inputs 2>/dev/null | awk -v want=" $* " '
    /^Sink Input/ { corked = "" } /Corked:/ { corked = $2 }
    /application.process.id/ { p = $3; gsub(/"/, "", p); if (corked == "no" && index(want, " " p " ")) print p }'
}
# For each NAME=PID: how many ms after T0 its stream first ran on the sink ("none" after 20 s);
# prints NAME=MS lines.
first_sound() {
  local t0=$1 deadline=$(($(date +%s) + 20)) entry p
  shift
  local -A left=()
  for entry in "$@"; do left[${entry#*=}]=${entry%%=*}; done
  while [ ${#left[@]} -gt 0 ] && [ "$(date +%s)" -lt "$deadline" ]; do
    for p in $(sounding "${!left[@]}"); do
      [ -n "${left[$p]:-}" ] && { echo "${left[$p]}=$(($(now_ms) - t0))"; unset "left[$p]"; }
    done
    sleep 0.005
  done
  for p in "${!left[@]}"; do echo "${left[$p]}=none"; done
}
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM/ { print $2 }' "/proc/$1/status"; }

# Start to first sound, cadenzo, warm cache: the first start warms it, three more are measured.
starts=()
for run in 0 1 2 3; do
  t0=$(now_ms)
  CADENZO_HOME="$work/home-start" "$program" "$song" >/dev/null 2>&1 &
  pid=$!
  ms=$(first_sound "$t0" "cadenzo=$pid")
  ms=${ms#*=}
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$run" -gt 0 ] && starts+=("$ms")
done
first_ms=$(printf '%s\n' "${starts[@]}" | sort -n | sed -n 2p)

# Side by side: everyone starts at once; CPU is counted over the same SECONDS once each plays.
declare -A pid_of sound_of
load=$(load_averages)
t0=$(now_ms)
CADENZO_HOME="$work/home" "$program" "$song" >"$work/cadenzo.out" 2>&1 &
pid_of[cadenzo]=$!
pids+=($!)
if command -v audacious >/dev/null; then
  audacious "$song" >"$work/audacious.out" 2>&1 &
  pid_of[audacious]=$!
  pids+=($!)
fi
if command -v qmmp >/dev/null; then
  qmmp "$song" >"$work/qmmp.out" 2>&1 &
  pid_of[qmmp]=$!
  pids+=($!)
fi
while IFS== read -r name ms; do sound_of[$name]=$ms; done < <(
  first_sound "$t0" $(for name in "${!pid_of[@]}"; do echo "$name=${pid_of[$name]}"; done))
osd=""
if command -v osdlyrics >/dev/null && [ -n "${pid_of[qmmp]:-}" ]; then
  osdlyrics >"$work/osdlyrics.out" 2>&1 &
  osd=$!
  pids+=($!)
  sleep 5
  kill -0 "$osd" 2>/dev/null || { echo "desktop_cpu: osdlyrics ended at once under Xvfb: $(tail -3 "$work/osdlyrics.out")"; osd=""; }
fi

declare -A start_ticks
measured() { for name in "${!pid_of[@]}"; do echo "$name:${pid_of[$name]}"; done
             [ -n "$osd" ] && for p in $(family osdlyrics); do echo "osdlyrics:$p"; done; true; }
for entry in $(measured); do
  start_ticks[$entry]=$(cpu_ticks "${entry#*:}" 2>/dev/null || echo 0)
  pids+=("${entry#*:}")
done
sleep "$seconds"
declare -A cpu_ms rss_kb procs
for entry in $(measured); do
  name=${entry%%:*} p=${entry#*:}
  kill -0 "$p" 2>/dev/null || { echo "desktop_cpu: $name ($p) ended during the run"; continue; }
  ticks=$(( $(cpu_ticks "$p") - ${start_ticks[$entry]:-0} ))
  cpu_ms[$name]=$(( ${cpu_ms[$name]:-0} + ticks * 1000 / hz ))
  procs[$name]="${procs[$name]:-}${procs[$name]:+ }$(tr -d '\0' <"/proc/$p/comm")"
  rss_kb[$name]=$(( ${rss_kb[$name]:-0} + $(peak_kb "$p") ))
done
lines=$(pactl list short sink-inputs | wc -l)
after=$(load_averages)

echo "$seconds s of a $((seconds + 30)) s MP3 side by side into one PulseAudio null sink under Xvfb ($lines streams; load averages $load, then $after):"
for name in cadenzo audacious qmmp osdlyrics; do
  [ -n "${cpu_ms[$name]:-}" ] || { echo "  $name: not measured"; continue; }
  awk -v n="$name" -v c="${cpu_ms[$name]}" -v s="$seconds" -v r="${rss_kb[$name]}" -v f="${sound_of[$name]:-}" \
    -v p="${procs[$name]}" 'BEGIN {
    printf "  %-10s CPU %6.0f ms (%.2f %%), peak RSS %6.1f MB%s%s\n", n, c, c / (s * 10), r / 1024,
           f == "" ? "" : ", first sound " f " ms after the start (side by side)", p == n ? "" : " [" p "]" }'
done
ratio() {  # label ours peer aim
  [ -n "$3" ] && [ "$3" != 0 ] || { echo "  $1: no peer figure"; return; }
  awk -v l="$1" -v o="$2" -v p="$3" -v a="$4" 'BEGIN { printf "  %s: ratio %.2f (aim %s)\n", l, o / p, a }'
}
ratio "CPU cadenzo/audacious" "${cpu_ms[cadenzo]:-0}" "${cpu_ms[audacious]:-}" "<= 1"
ratio "CPU cadenzo/qmmp" "${cpu_ms[cadenzo]:-0}" "${cpu_ms[qmmp]:-}" "-"
[ -n "${cpu_ms[osdlyrics]:-}" ] && ratio "CPU cadenzo/(qmmp + osdlyrics)" "${cpu_ms[cadenzo]:-0}" \
  "$(( ${cpu_ms[qmmp]:-0} + ${cpu_ms[osdlyrics]} ))" "-"
ratio "peak RSS cadenzo/audacious" "${rss_kb[cadenzo]:-0}" "${rss_kb[audacious]:-}" "-"
awk -v r="${rss_kb[cadenzo]:-0}" 'BEGIN { printf "  cadenzo peak RSS %.1f MB (aim <= 60 MB)\n", r / 1024 }'
echo "  cadenzo start to first sound, warm cache: ${starts[*]} ms, median $first_ms ms (aim < 300 ms)"
