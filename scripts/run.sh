#!/usr/bin/env bash
# Installs what is missing, builds the program and runs its main job.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh" release cadenzo-cli >/dev/null
exec "$top/build/release/src/cli/cadenzo-cli" --help
