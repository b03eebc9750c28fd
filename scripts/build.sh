#!/usr/bin/env bash
# Configures and builds one variant into build/VARIANT:
#   release  optimised with debug info (the program, tests, benchmarks)
#   asan     AddressSanitizer + UndefinedBehaviorSanitizer (tests)
#   tsan     ThreadSanitizer (tests)
#   fuzz     clang with libFuzzer (fuzz targets only)
# Extra arguments name the targets to build (default: all).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-release}
shift || true
build=${CADENZO_BUILD_DIR:-$top/build/$variant}
jobs=${CADENZO_JOBS:-$(nproc)}

common=(-G Ninja -S "$top" -B "$build")
case "$variant" in
  release) args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    args=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 "-DCADENZO_SANITIZE=address,undefined" -DCADENZO_BENCH=OFF) ;;
  tsan)    args=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DCADENZO_SANITIZE=thread -DCADENZO_BENCH=OFF) ;;
  fuzz)    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
                 -DCADENZO_FUZZ=ON -DCADENZO_TESTS=OFF -DCADENZO_BENCH=OFF) ;;
  *) echo "build.sh: unknown variant '$variant'" >&2; exit 2 ;;
esac

# The cache is kept between runs on the same machine and shared by clones in other folders.
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/cadenzo-ccache}
export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=true
# CADENZO_BENCH=ON|OFF builds the benchmarks or leaves them out (configured again when given).
if [ -n "${CADENZO_BENCH:-}" ]; then
  cmake "${common[@]}" "${args[@]}" -DCADENZO_BENCH="$CADENZO_BENCH" >/dev/null
elif [ ! -f "$build/build.ninja" ]; then
  cmake "${common[@]}" "${args[@]}" >/dev/null
fi
if [ $# -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target "$@"
else
  cmake --build "$build" -j "$jobs"
fi
