#!/usr/bin/env bash
# The test job: installs what is missing, checks formatting, builds and runs
# the whole suite, then builds and runs it again under AddressSanitizer and
# UndefinedBehaviorSanitizer. The tests start the real components they need
# (private cupsd, pseudo-terminal pairs, Xvfb) themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
jobs=$(nproc)

echo "== build and test"
scripts/build.sh build -DTILLVOX_WARNINGS_AS_ERRORS=ON
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)
scripts/preview-picture.sh build
# The README shows the window as the screenshot test took it under Xvfb.
if [ -f build/screenshots/TillvoxDemo.png ]; then
  cp build/screenshots/TillvoxDemo.png docs/TillvoxDemo.png
fi

echo "== Windows build with MinGW-w64, tested under Wine; bytes compared with the Linux program"
scripts/build-windows.sh --test --linux-tillvox build/bin/tillvox

echo "== Release build of shared libraries, installed and packaged, consumers built against both"
scripts/release-check.sh build-release

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DTILLVOX_WARNINGS_AS_ERRORS=ON -DTILLVOX_SANITIZE=ON -DTILLVOX_BUILD_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== fuzz the parsers for at most 60 seconds (clang, libFuzzer)"
scripts/build.sh build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTILLVOX_WARNINGS_AS_ERRORS=ON -DTILLVOX_FUZZ=ON -DTILLVOX_WITH_QT=OFF -DTILLVOX_BUILD_TESTS=OFF -DTILLVOX_BUILD_BENCH=OFF
scripts/fuzz.sh build-fuzz 55
echo "== all tests passed"
