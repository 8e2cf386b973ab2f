#!/usr/bin/env bash
# Installs the Debian 12 packages Tillvox needs to build, test and run.
# Skips apt entirely when everything is already there; uses sudo when not root.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
pkgs=(build-essential cmake pkg-config clang libclang-rt-14-dev clang-format
      # faster builds: Ninja, a compiler cache, a faster linker
      ninja-build ccache lld
      libgtest-dev libgmock-dev libbenchmark-dev
      libicu-dev libfmt-dev libsimpleini-dev libcli11-dev
      libcups2-dev cups-daemon cups-client
      qt6-base-dev qt6-translations-l10n
      libqrencode-dev libzint-dev zbar-tools libcairo2-dev
      # the NFC-e XML of the DANFE (pugixml never resolves entities or DTDs)
      libpugixml-dev
      # a PDF417 reader for the preview's round-trip test
      libzxing-dev
      socat xvfb xauth x11-utils imagemagick fonts-dejavu-core
      # a network namespace with a silent resolver for the name look-up test
      iproute2
      # fonts a user's desktop has, so the suite runs against their metrics
      fonts-noto-mono fonts-urw-base35 fonts-liberation fonts-droid-fallback
      # packaging and documentation checks
      lintian doxygen man-db groff-base bash-completion
      # picture decoding for logos (stb_image for BMP and the Windows build)
      libpng-dev libjpeg62-turbo-dev libgif-dev libstb-dev
      # the Windows cross build and its tests under Wine
      g++-mingw-w64-x86-64-posix wine wine64 googletest zip
      # the language bindings of the C interface, built and run by their own tools
      python3 python3-pip fp-compiler mono-mcs mono-runtime)
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# CUPS' socket backend on its own, for the virtual network printer's test.
socket_backend() { $SUDO "$(dirname "$0")/install-socket-backend.sh"; }
[ ${#missing[@]} -eq 0 ] && { socket_backend; exit 0; }
echo "Installing: ${missing[*]}" >&2
# Keep package scripts from starting a system cupsd; tests run their own.
cleanup_policy=0
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
  cleanup_policy=1
fi
log=$(mktemp)
$SUDO apt-get update -qq >"$log" 2>&1 || true
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
  tail -n 40 "$log" >&2
  [ $cleanup_policy = 1 ] && $SUDO rm -f /usr/sbin/policy-rc.d
  exit 1
fi
[ $cleanup_policy = 1 ] && $SUDO rm -f /usr/sbin/policy-rc.d
rm -f "$log"
socket_backend
