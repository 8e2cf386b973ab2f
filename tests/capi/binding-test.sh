#!/bin/sh
# Runs a binding's test program with the bytes `tillvox run` writes for
# pequeno.job on a model and those `tillvox danfe` writes for an NFC-e; the
# program writes the same through its binding to memory and compares.
# Usage: binding-test.sh TILLVOX SCRIPT NFCE MODEL SCRATCH COMMAND...
# (COMMAND gets MODEL, the script's bytes, NFCE and the DANFE's bytes.)
set -eu
tillvox=$1 script=$2 nfce=$3 model=$4 scratch=$5
shift 5
mkdir -p "$scratch"
expected="$scratch/esperado.prn"
danfe="$scratch/danfe-esperado.prn"
rm -f "$expected" "$danfe"
"$tillvox" run --model "$model" --device "$expected" "$script" 2>/dev/null
"$tillvox" danfe --model "$model" --device "$danfe" "$nfce" 2>/dev/null
exec "$@" "$model" "$expected" "$nfce" "$danfe"
