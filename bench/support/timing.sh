# Timing helpers for the comparison scripts in bench/ (sourced, not run).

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

# Medians over RUNS runs (default 11) of a command's CPU ms (user plus system as the operating
# system accounts it, start-up included), peak resident kB and wall ms: "CPU RSS WALL".
medians() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/medians.py" "${RUNS:-11}" "$@"
}
