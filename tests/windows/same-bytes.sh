#!/usr/bin/env bash
# The same job script on the same model gives the same bytes from tillvox on
# Linux and tillvox.exe under Wine, for every model.
#   same-bytes.sh TILLVOX_EXE LINUX_TILLVOX WINEPREFIX JOB WORKDIR
set -euo pipefail
exe=$1 linux=$2 prefix=$3 job=$4 work=$5
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
wine=/usr/lib/wine/wine64
rm -rf "$work"
mkdir -p "$work"
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
# The model lists must agree before their bytes are compared.
"$linux" models --format tsv >"$work/models-linux.txt"
"$wine" "$exe" models --format tsv | tr -d '\r' >"$work/models-windows.txt"
diff "$work/models-linux.txt" "$work/models-windows.txt"
fail=0 n=0
while IFS=$'\t' read -r model _; do
  n=$((n + 1))
  "$linux" run --model "$model" --device "$work/$n-linux.prn" "$job"
  "$wine" "$exe" run --model "$model" --device "$(winpath "$work/$n-windows.prn")" "$job"
  [ -s "$work/$n-linux.prn" ] || { echo "FAIL: $model wrote nothing" >&2; fail=1; }
  cmp "$work/$n-linux.prn" "$work/$n-windows.prn" || { echo "FAIL: $model" >&2; fail=1; }
done <"$work/models-linux.txt"
echo "$n models compared"
exit $fail
