#!/usr/bin/env bash
# recibo-c.exe through tillvox.dll under Wine writes, for each model, the
# bytes the Linux tillvox writes for examples/recibo.job.
#   recibo-c.sh RECIBO_EXE LINUX_TILLVOX WINEPREFIX JOB WORKDIR MODEL...
set -euo pipefail
exe=$1 linux=$2 prefix=$3 job=$4 work=$5
shift 5
source "$(dirname "$0")/wine.sh" "$prefix"
rm -rf "$work"
mkdir -p "$work"
passed=0 failed=0 n=0
for model in "$@"; do
  n=$((n + 1))
  "$linux" run --model "$model" --device "$work/$n-linux.prn" "$job" 2>/dev/null
  if "$wine" "$exe" "$model" "$(winpath "$work/$n-windows.prn")" &&
    cmp "$work/$n-linux.prn" "$work/$n-windows.prn"; then
    passed=$((passed + 1))
  else
    echo "FAIL: $model" >&2
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ $failed = 0 ]
