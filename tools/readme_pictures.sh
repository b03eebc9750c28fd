#!/usr/bin/env bash
# Draws the README's pictures of the display styles from the demo song's lyrics with
# `cadenzo-cli lyrics render`, at the settings' defaults (a private CADENZO_HOME).
#   readme_pictures.sh [CADENZO_CLI]   (default build/release/src/cli/cadenzo-cli)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$top/build/release/src/cli/cadenzo-cli}
out=$top/docs/pictures
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export CADENZO_HOME=$home
lyrics=$top/data/demo/cadenzo-demo.lrc
mkdir -p "$out"
# style, play position (ms), size
while read -r style at size; do
  "$cli" lyrics render "$lyrics" --style "$style" --at "$at" --size "$size" -o "$out/$style.png"
done <<'LIST'
LyricShowMultiRow 4500 400x200
LyricShowTwoRow 4500 400x80
LyricShowSingleRow 4500 400x50
LyricShowHorzScroll 4500 400x50
LyricShowVobSub 4500 400x50
LIST
