#!/usr/bin/env bash
# Draws the full demonstration receipt of two models side by side into
# docs/recibo-completo.png (the README's picture), from the bytes the real
# demonstration job sends, a receipt of another encoder into
# docs/outro-codificador.png, and examples/recibo-colunas.job on a 32-column and a
# 48-column model into docs/recibo-colunas.png, and the DANFE NFC-e of a test
# fixture on an 80 mm and a 58 mm model into docs/danfe-nfce.png:
# scripts/preview-picture.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bin=$PWD/${1:-build}/bin/tillvox
out=$PWD/docs/recibo-completo.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A fixed date and relative device names keep the picture the same from run
# to run, so it only changes when the output does.
cd "$work"
"$bin" demo full --model "Epson TM-T20" --device ./epson.bin --date-time "12/06/2024 15:30:00"
"$bin" demo full --model "Bematech MP-4200 TH" --device ./bematech.bin --date-time "12/06/2024 15:30:00"
"$bin" render --model "Epson TM-T20" epson.bin --model "Bematech MP-4200 TH" bematech.bin -o "$out"
echo "picture: docs/recibo-completo.png"
# A receipt made by an independent encoder (tests/preview/fixtures).
"$bin" render --model "Epson TM-T20" "$root/tests/preview/fixtures/point-of-sale-raster.bin" \
  -o "$root/docs/outro-codificador.png" 2>/dev/null
echo "picture: docs/outro-codificador.png"
# The example receipt, laid out in columns and rules by the job script, on
# a 32-column and a 48-column model side by side.
cd "$work"
"$bin" run --model "Xprinter XP-58" --device ./xp58.bin "$root/examples/recibo-colunas.job"
"$bin" run --model "Epson TM-T20" --device ./tmt20.bin "$root/examples/recibo-colunas.job"
"$bin" render --model "Xprinter XP-58" xp58.bin --model "Epson TM-T20" tmt20.bin \
  -o "$root/docs/recibo-colunas.png"
echo "picture: docs/recibo-colunas.png"
# The DANFE NFC-e of an invented homologation NFC-e on 80 mm and 58 mm.
cd "$work"
xml=$root/tests/danfe/fixtures/homologacao-consumidor.xml
"$bin" danfe --model "Epson TM-T20" --device ./danfe80.bin "$xml"
"$bin" danfe --model "Xprinter XP-58" --device ./danfe58.bin "$xml"
"$bin" render --model "Epson TM-T20" danfe80.bin --model "Xprinter XP-58" danfe58.bin \
  -o "$root/docs/danfe-nfce.png"
echo "picture: docs/danfe-nfce.png"
