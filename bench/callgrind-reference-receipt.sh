#!/bin/sh
# Instructions per reference receipt under callgrind, through the C
# interface (BM_ReferenceReceiptC) and through the C++ facade into its own
# memory output (BM_ReferenceReceiptMemory), on one model:
#   bench/callgrind-reference-receipt.sh [TILLVOX_BENCH] [MODEL]
# Each benchmark runs 1 and then 21 repetitions of one iteration; the
# difference over 20 leaves out what the first receipt pays once (the
# catalogues, the model registry).
set -eu
bench=${1:-build/bin/tillvox_bench}
model=${2:-Epson TM-T20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for kind in C Memory; do
  for runs in 1 21; do
    valgrind --tool=callgrind --callgrind-out-file="$work/out" \
      "--toggle-collect=*ReferenceReceipt$kind*" "$bench" \
      "--benchmark_filter=BM_ReferenceReceipt$kind/$model\$" \
      --benchmark_min_time=0.000001 --benchmark_repetitions=$runs \
      >/dev/null 2>"$work/log.$runs"
  done
  one=$(sed -n 's/.*Collected : //p' "$work/log.1")
  many=$(sed -n 's/.*Collected : //p' "$work/log.21")
  echo "$kind: $(( (many - one) / 20 )) instructions per receipt"
done
