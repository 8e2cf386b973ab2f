#!/usr/bin/env bash
# Fails when a C++ file of ours is not clang-format clean, or includes a
# header of a layer above its own (scripts/check-layers.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^build')
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run --Werror "${files[@]}"
scripts/check-layers.sh
