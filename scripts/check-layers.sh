#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own
# (cmake/layers.txt: the order and the includes still allowed).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v '^build')
[ ${#files[@]} -eq 0 ] && exit 0
grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" | awk '
  # The layer of a path: the longest listed folder it lies in; -1 for none.
  function layer(path,   best, len, l) {
    best = -1; len = 0
    for (l in rank) {
      if (index(path, l "/") == 1 && length(l) > len) { best = rank[l]; len = length(l) }
    }
    return best
  }
  FNR == NR {
    if ($0 ~ /^[[:space:]]*(#|$)/) next
    if ($1 == "allow") { allowed[$2 " " $3] = 1; next }
    rank[$1] = n++
    next
  }
  {
    file = $0; sub(/:.*/, "", file)
    header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
    from = layer(file); to = layer(header)
    if (from < 0 || to <= from || (file " " header) in allowed) next
    printf "%s includes %s, a layer above its own (cmake/layers.txt)\n", file, header
    bad = 1
  }
  END { exit bad }
' cmake/layers.txt -
