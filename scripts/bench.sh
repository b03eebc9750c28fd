#!/usr/bin/env bash
# Builds and runs the benchmarks; each prints its figures and its ratio against a peer measured in
# the same run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
CADENZO_BENCH=ON bash "$top/scripts/build.sh" release >/dev/null
for b in "$top"/build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "=== $(basename "$b") ==="
  "$b"
done
for s in "$top"/bench/*.sh; do
  [ -f "$s" ] || continue
  echo "=== $(basename "$s") ==="
  bash "$s"
done
