#!/usr/bin/env bash
# Load on cadenzo-lyricsd over loopback: wrk with 64 connections searching for DURATION seconds
# (first argument, default 30) against the SQLite index and, when a PostgreSQL server can be
# started (tests/lyricsd/with_postgresql.sh), the PostgreSQL one; the peer is the independent
# Python test server answering the same protocol. Prints requests per second, median and 99th
# percentile latency, errors, and the ratios against the peer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
duration=${1:-30}
daemon=${CADENZO_LYRICSD:-$top/build/release/src/lyricsd/cadenzo-lyricsd}
for tool in wrk python3; do command -v $tool >/dev/null || { echo "lyricsd_load: $tool is needed"; exit 1; }; done

# Under a PostgreSQL server of its own when one can be had; without, the SQLite figures alone.
if [ -z "${CADENZO_TEST_PG:-}" ] && [ -z "${LYRICSD_LOAD_INNER:-}" ]; then
  export LYRICSD_LOAD_INNER=1
  rc=0
  bash "$top/tests/lyricsd/with_postgresql.sh" bash "$top/bench/lyricsd_load.sh" "$duration" || rc=$?
  [ $rc -eq 77 ] && { echo "lyricsd_load: no PostgreSQL server, SQLite only"; exec bash "$top/bench/lyricsd_load.sh" "$duration"; }
  exit $rc
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
export CADENZO_HOME="$work/home"
mkdir -p "$work/home" "$work/root"

# 5000 lyrics files by 250 artists, and 64 wrapped search packets (account 4, the default key).
python3 - "$work" <<'PY'
import hashlib, os, sys
work = sys.argv[1]
words = ["rain", "river", "night", "light", "summer", "harbour", "stone", "fire", "winter", "morning"]
for a in range(250):
    d = os.path.join(work, "root", "artist%03d" % a)
    os.makedirs(d, exist_ok=True)
    for t in range(20):
        title = "%s %s %d" % (words[t % 10].title(), words[(t + a) % 10], t)
        with open(os.path.join(d, "Artist %d - %s.lrc" % (a, title)), "w") as f:
            f.write("[ar:Artist %d]\n[ti:%s]\n[00:01.00]line\n" % (a, title))
def packet(xml):
    s = sum(xml) // len(xml)
    return bytes([2, s]) + (4).to_bytes(4, "little") + hashlib.md5(xml + b"CzLyrics04").digest() + bytes(b ^ s for b in xml)
for i in range(64):
    artist, title = ("Artist %d" % (i * 3), words[i % 10]) if i % 2 else ("", words[i % 10] + " " + words[(i + 1) % 10])
    if i % 8 == 7:
        artist, title = "harbour lights", "tide"  # what the Python server's fixtures hold
    xml = ('<?xml version="1.0" encoding="UTF-8"?><search filetype="lyrics" artist="%s" title="%s" ProtoVer="0.9"/>'
           % (artist, title)).encode()
    open(os.path.join(work, "body%02d" % i), "wb").write(packet(xml))
PY
cat > "$work/search.lua" <<LUA
local bodies = {}
for i = 0, 63 do
  local f = io.open(string.format("$work/body%02d", i), "rb")
  bodies[#bodies + 1] = f:read("*a")
  f:close()
end
local n = 0
wrk.method = "POST"
wrk.path = "/searchlyrics.htm"
wrk.headers["Content-Type"] = "application/octet-stream"
request = function()
  n = n + 1
  return wrk.format(nil, nil, nil, bodies[(n % #bodies) + 1])
end
LUA

start() {  # command... ; sets port (the server's first line)
  local out="$work/port${#pids[@]}"
  "$@" > "$out" 2>>"$work/log" &
  pids+=($!)
  for _ in $(seq 1 600); do [ -s "$out" ] && break; sleep 0.1; done
  port=$(head -1 "$out")
}

# Prints "requests/s median_ms p99_ms errors" of one wrk run.
load() {
  wrk -t2 -c64 -d"${duration}s" --timeout 10s --latency -s "$work/search.lua" "http://127.0.0.1:$1" > "$work/wrk.out"
  awk '
    function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v }
    /Requests\/sec/ { rps = $2 }
    $1 == "50%" { p50 = ms($2) }
    $1 == "99%" { p99 = ms($2) }
    /Non-2xx/ { errors += $NF }
    /Socket errors/ { gsub(",", ""); errors += $4 + $6 + $8 + $10 }
    END { printf "%s %.2f %.2f %d\n", rps, p50, p99, errors }' "$work/wrk.out"
}

report() {  # label rps p50 p99 errors
  printf "%-28s %10.0f req/s   median %7.2f ms   p99 %8.2f ms   errors %d\n" "$1" "$2" "$3" "$4" "$5"
}

server_args=(--root "$work/root" --port 0 --rate 0 --threads 64 --queue 256)
start "$daemon" "${server_args[@]}" --db "$work/index.sqlite"
read -r s_rps s_p50 s_p99 s_err < <(load "$port")
report "lyricsd, SQLite" "$s_rps" "$s_p50" "$s_p99" "$s_err"

if [ -n "${CADENZO_TEST_PG:-}" ]; then
  start "$daemon" "${server_args[@]}" --db "$CADENZO_TEST_PG"
  read -r p_rps p_p50 p_p99 p_err < <(load "$port")
  report "lyricsd, PostgreSQL" "$p_rps" "$p_p50" "$p_p99" "$p_err"
fi

start python3 "$top/tests/servers/lyrics_server.py"
read -r y_rps y_p50 y_p99 y_err < <(load "$port")
report "peer: Python test server" "$y_rps" "$y_p50" "$y_p99" "$y_err"

awk -v s="$s_rps" -v y="$y_rps" -v p="${p_rps:-0}" 'BEGIN {
  printf "ratio throughput lyricsd-SQLite/Python = %.2f\n", s / (y > 0 ? y : 1)
  if (p > 0) printf "ratio throughput lyricsd-PostgreSQL/Python = %.2f, PostgreSQL/SQLite = %.2f\n", p / (y > 0 ? y : 1), p / (s > 0 ? s : 1) }'
