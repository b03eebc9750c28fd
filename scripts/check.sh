#!/usr/bin/env bash
# Installs what is missing, builds every variant and runs all tests: the unit and end-to-end tests,
# the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, the thread tests under
# ThreadSanitizer, and every fuzz target for a few seconds on its seed corpus.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
fuzz_seconds=${CADENZO_FUZZ_SECONDS:-5}

step() { printf '\n=== %s ===\n' "$*"; }

step "setup"
bash scripts/setup.sh

step "format: every C++ file as .clang-format says"
bash scripts/check_format.sh

step "layers: includes, the libraries' link graph"
python3 scripts/check_layers.py
python3 scripts/check_layers.py --graph

step "sound server for the end-to-end sound test"
bash scripts/start-sound-server.sh

step "release build and tests"
# The tests only: bench.sh builds and runs the benchmarks.
CADENZO_BENCH=OFF bash scripts/build.sh release
python3 scripts/check_layers.py --binary build/release/src/cli/cadenzo-cli
(cd build/release && ctest --output-on-failure -j "$(nproc)" --timeout 300 -LE gui | tee ctest.log)

step "window conformance suite under Xvfb, scale factors 1 and 2"
bash scripts/gui-tests.sh build/release

step "AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/build.sh asan
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE 'nosan|gui')

step "ThreadSanitizer (thread tests)"
# Only the test programs that hold tests labelled "threads" are built with ThreadSanitizer.
thread_targets=$(cd build/release && ctest -L threads --show-only=json-v1 |
  python3 -c 'import json, os, sys; print(" ".join(sorted({os.path.basename(t["command"][0]) for t in json.load(sys.stdin)["tests"]})))')
bash scripts/build.sh tsan $thread_targets
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j "$(nproc)" --timeout 600 -L threads)

step "fuzz targets, ${fuzz_seconds}s each"
bash scripts/build.sh fuzz
bash scripts/fuzz.sh "$fuzz_seconds"

step "release tests (summary)"
grep -E 'tests passed|tests failed' build/release/ctest.log
