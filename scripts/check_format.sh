#!/usr/bin/env bash
# Fails when a C++ file in the tree is not in the style of .clang-format; with --fix, formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
# Tracked and new files, as they stand in the worktree.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | sort -u |
  while read -r f; do [[ -f "$f" ]] && echo "$f"; done)
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run -Werror "${files[@]}"
fi
