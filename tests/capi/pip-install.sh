#!/bin/sh
# pip installs the Python binding without a package index, and the installed
# copy prints the example receipt with the bytes of `tillvox run`.
# Usage: pip-install.sh PYTHON SOURCE TARGET TILLVOX SCRIPT
set -eu
python=$1 source=$2 target=$3 tillvox=$4 script=$5
rm -rf "$target"
PYTHONDONTWRITEBYTECODE=1 "$python" -m pip install -q --no-index --no-deps --target "$target" "$source"
[ -f "$target/tillvox/__init__.py" ]
"$tillvox" run --model "Epson TM-T20" --device "$target/esperado.prn" "$script" 2>/dev/null
PYTHONPATH=$target "$python" "$source/examples/recibo.py" "Epson TM-T20" "$target/obtido.prn"
cmp "$target/esperado.prn" "$target/obtido.prn"
echo "1 passed, 0 failed"
