# Timing helpers for the comparison scripts in bench/ (sourced, not run, after setting top to the
# source tree).

# The common start of a comparison script: NAME for its messages, then the tools it needs. Sets cli
# (the program measured, CADENZO_CLI or the release build) and work (a folder removed at exit, which
# also holds the program's settings).
bench_setup() {
  local name=$1 tool
  shift
  for tool in "$@"; do command -v "$tool" >/dev/null || { echo "$name: $tool is needed"; exit 1; }; done
  cli=${CADENZO_CLI:-$top/build/release/src/cli/cadenzo-cli}
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export CADENZO_HOME="$work/home"
}

# The machine's load averages (1, 5 and 15 minutes), printed beside figures measured on a shared machine.
load_averages() { cut -d' ' -f1-3 /proc/loadavg; }

# Best wall time in ms of three runs of a command (a failed run ends the script).
best_ms() {
  local best=
  for _ in 1 2 3; do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "best_ms: $* failed" >&2; exit 1; }
    t1=$(date +%s%N)
    local ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# Medians over RUNS runs (default 11) of a command's CPU ms (user plus system as the operating
# system accounts it, start-up included), peak resident kB and wall ms: "CPU RSS WALL".
medians() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/medians.py" "${RUNS:-11}" "$@"
}
