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
