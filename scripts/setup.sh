#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the tools need; installs nothing that is present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# One list per area of the program: scripts/packages/*.txt
mapfile -t wanted < <(cat "$here"/packages/*.txt | grep -v '^\s*#' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for p in "${wanted[@]}"; do
  st=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$st" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
