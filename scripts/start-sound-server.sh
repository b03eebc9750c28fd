#!/usr/bin/env bash
# Starts a PulseAudio server with a null sink for the sound tests, unless one already answers.
# ALSA's "default" device reaches it through the pulse plugin (libasound2-plugins). Prints where
# the server runs; exits 0 also when no server can be started (the tests then skip).
set -u
command -v pulseaudio >/dev/null 2>&1 || { echo "start-sound-server: pulseaudio is not installed"; exit 0; }
if pactl info >/dev/null 2>&1; then echo "start-sound-server: a sound server already answers"; exit 0; fi

pulseaudio --daemonize=yes --exit-idle-time=-1 --system=no --disallow-exit -n \
  --load="module-null-sink sink_name=cadenzo_null" \
  --load="module-native-protocol-unix" >/dev/null 2>&1 || true
for _ in $(seq 1 50); do
  pactl info >/dev/null 2>&1 && { echo "start-sound-server: PulseAudio null sink running"; exit 0; }
  sleep 0.1
done
echo "start-sound-server: no sound server could be started; sound tests will skip"
exit 0
