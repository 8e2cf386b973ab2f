#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time, sharing the
# budget between them; fails on any crash, leak, time-out or sanitizer
# report. Each target starts from its seed corpus fuzz/corpus/<name>/ and
# keeps what it finds in BUILD_DIR/fuzz-corpus/<name>/; fuzz/<name>.dict, when
# present, lends it the tokens of the syntax.
#   scripts/fuzz.sh [BUILD_DIR [TOTAL_SECONDS]]     (defaults: build-asan 60)
# build-asan is the test command's sanitizer tree, which has the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-asan}
total=${2:-60}
mapfile -t targets < <(find "$dir/bin" -maxdepth 1 -type f -name 'fuzz_*' ! -name '*_replay' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $dir/bin (configure with -DTILLVOX_FUZZ=ON)" >&2
  exit 1
fi
# Font and bus libraries keep process-wide caches until exit.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
each=$((total / ${#targets[@]}))
[ "$each" -ge 1 ] || each=1
for target in "${targets[@]}"; do
  name=$(basename "$target")
  name=${name#fuzz_}
  work="$dir/fuzz-corpus/$name"
  log="$dir/fuzz-$name.log"
  mkdir -p "$work"
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "fuzz $name: ${each}s"
  if ! "$target" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$dir/fuzz-$name-" "${dict[@]}" "$work" "fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz $name failed; the input is in $dir/fuzz-$name-*" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs)' "$log" | tail -n 1 || true
done
