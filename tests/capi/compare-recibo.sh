#!/bin/sh
# The receipt of examples/recibo.job printed by an example program of a
# language binding must have the bytes `tillvox run` writes for the script.
# Usage: compare-recibo.sh TILLVOX SCRIPT MODEL SCRATCH COMMAND...
# (COMMAND gets MODEL and an output file as its last two arguments.)
set -eu
tillvox=$1 script=$2 model=$3 scratch=$4
shift 4
mkdir -p "$scratch"
expected="$scratch/esperado.prn"
actual="$scratch/obtido.prn"
rm -f "$expected" "$actual"
"$tillvox" run --model "$model" --device "$expected" "$script" 2>/dev/null
"$@" "$model" "$actual"
if ! cmp "$expected" "$actual"; then
  echo "bytes diferentes para $model: $*" >&2
  exit 1
fi
echo "1 passed, 0 failed"
