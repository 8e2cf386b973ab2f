#!/usr/bin/env bash
# The same job scripts on the same model give the same bytes and the same
# exit code from tillvox on Linux and tillvox.exe under Wine, for every model.
#   same-bytes.sh TILLVOX_EXE LINUX_TILLVOX WINEPREFIX JOB WORKDIR [JOB...]
set -euo pipefail
exe=$1 linux=$2 prefix=$3 work=$5
jobs=("$4" "${@:6}")
source "$(dirname "$0")/wine.sh" "$prefix"
rm -rf "$work"
mkdir -p "$work"
# The model lists must agree before their bytes are compared.
"$linux" models --format tsv >"$work/models-linux.txt"
"$wine" "$exe" models --format tsv | tr -d '\r' >"$work/models-windows.txt"
diff "$work/models-linux.txt" "$work/models-windows.txt"
fail=0 n=0
for job in "${jobs[@]}"; do
  while IFS=$'\t' read -r model _; do
    n=$((n + 1))
    linux_rc=0 windows_rc=0
    "$linux" run --model "$model" --device "$work/$n-linux.prn" "$job" 2>"$work/$n-linux.err" ||
      linux_rc=$?
    "$wine" "$exe" run --model "$model" --device "$(winpath "$work/$n-windows.prn")" "$job" \
      2>"$work/$n-windows.err" || windows_rc=$?
    [ $linux_rc = $windows_rc ] ||
      { echo "FAIL: $model exits $linux_rc on Linux, $windows_rc on Windows" >&2; fail=1; }
    # A job the model cannot run whole is refused before anything is written
    # (exit 2), on both systems alike, with the same message.
    if [ $linux_rc = 2 ]; then
      [ ! -e "$work/$n-linux.prn" ] && [ ! -e "$work/$n-windows.prn" ] ||
        { echo "FAIL: $model wrote a refused job" >&2; fail=1; }
      diff <(cat "$work/$n-linux.err") <(tr -d '\r' <"$work/$n-windows.err") ||
        { echo "FAIL: $model refused in other words" >&2; fail=1; }
      continue
    fi
    [ -s "$work/$n-linux.prn" ] || { echo "FAIL: $model wrote nothing" >&2; fail=1; }
    cmp "$work/$n-linux.prn" "$work/$n-windows.prn" || { echo "FAIL: $model" >&2; fail=1; }
  done <"$work/models-linux.txt"
done
echo "$n runs compared"
exit $fail
