#!/usr/bin/env bash
# The main job: installs what is missing, builds, and shows the toolkit at work.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
mkdir -p build
scripts/build.sh build
echo
echo "Modelos de impressora registrados:"
build/bin/tillvox models
echo
echo "Dispositivos de saída:"
build/bin/tillvox devices
echo
# A sample receipt, printed through a job script into a file (the file is the
# device; a printer installed in CUPS or a serial port works the same way).
model="ESC/POS 48 colunas"
build/bin/tillvox models | cut -f1 | grep -qxF "$model" || model="Genérica 48 colunas"
out=build/recibo-exemplo.prn
build/bin/tillvox run --model "$model" --device "$out" examples/recibo.job
echo "Recibo de exemplo (modelo \"$model\") impresso em $PWD/$out ($(stat -c %s "$out") bytes)."
echo "Para vê-lo em hexadecimal: xxd $out | less"
