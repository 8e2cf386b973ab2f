#!/usr/bin/env bash
# The main job: installs what is missing, builds, and shows the toolkit at
# work: starts TillvoxDemo where a display is available; without one, prints
# the full demonstration receipt into a file and says where the bytes went.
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

if [ -n "${WAYLAND_DISPLAY:-}" ] || { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }; then
  echo
  echo "Iniciando o TillvoxDemo (as escolhas ficam em build/bin/TillvoxDemo.ini)."
  exec build/bin/TillvoxDemo
fi
# No display: the demonstration program's full receipt, without its window.
demo=build/demo-completo.prn
build/bin/tillvox demo full --model "$model" --device "$demo"
echo
echo "Sem tela disponível para o TillvoxDemo: o recibo de demonstração completo"
echo "(modelo \"$model\") foi gravado em $PWD/$demo ($(stat -c %s "$demo") bytes)."
