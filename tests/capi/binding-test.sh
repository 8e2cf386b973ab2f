#!/bin/sh
# Runs a binding's test program with the bytes `tillvox run` writes for
# pequeno.job on a model; the program writes the same operations to memory
# through its binding and compares.
# Usage: binding-test.sh TILLVOX SCRIPT MODEL SCRATCH COMMAND...
set -eu
tillvox=$1 script=$2 model=$3 scratch=$4
shift 4
mkdir -p "$scratch"
expected="$scratch/esperado.prn"
rm -f "$expected"
"$tillvox" run --model "$model" --device "$expected" "$script" 2>/dev/null
exec "$@" "$model" "$expected"
