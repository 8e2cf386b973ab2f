#!/usr/bin/env bash
# The test job: installs what is missing, checks formatting, builds and runs
# the whole suite, then builds and runs it again under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a clang tree whose fuzz targets then run for
# a bounded time. The tests start the real components they need
# (private cupsd, pseudo-terminal pairs, Xvfb) themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
jobs=${TILLVOX_JOBS:-$(nproc)}  # compilers and test programs at once

# Each stage's wall time and the CPU time of its processes, summed up at the
# end (on a busy machine the CPU time is the steadier figure).
summary=()
stage_name=""
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
children_cpu() {  # cpu=user + system seconds of the finished child processes
  times >"$times_file"  # no subshell: a subshell's times start at zero
  cpu=$(awk 'NR == 2 { n = 0; for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); n += t[1] * 60 + t[2] }
                       printf "%d", n }' "$times_file")
}
stage() {
  children_cpu
  if [ -n "$stage_name" ]; then
    summary+=("$(printf '%-8s %5d s wall %6d s CPU' "$stage_name" $((SECONDS - stage_wall)) $((cpu - stage_cpu)))")
  fi
  stage_name=$1 stage_wall=$SECONDS stage_cpu=$cpu
  [ -z "$1" ] || echo "== $2"
}

stage main "build and test"
# Line tables are all the tests need, and a quarter quicker to compile and
# link than full debug information.
scripts/build.sh build -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DTILLVOX_WARNINGS_AS_ERRORS=ON
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)
scripts/preview-picture.sh build
# The README shows the window as the screenshot test took it under Xvfb.
if [ -f build/screenshots/TillvoxDemo.png ]; then
  cp build/screenshots/TillvoxDemo.png docs/TillvoxDemo.png
fi

stage windows "Windows build with MinGW-w64, tested under Wine; bytes compared with the Linux program"
scripts/build-windows.sh --test --linux-tillvox build/bin/tillvox

stage release "Release build of shared libraries, installed and packaged, consumers built against both"
scripts/release-check.sh build-release

stage asan "build and test under AddressSanitizer + UndefinedBehaviorSanitizer (clang), with the fuzz targets"
# One clang tree for the sanitizers and the fuzzers: everything instrumented
# for both, libFuzzer linked into the fuzz targets alone. Line tables are all
# the reports need, and quicker to write and link than full debug
# information; the installation was tested in the first tree.
scripts/build.sh build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DTILLVOX_WARNINGS_AS_ERRORS=ON -DTILLVOX_SANITIZE=ON -DTILLVOX_FUZZ=ON -DTILLVOX_BUILD_BENCH=OFF \
  -DTILLVOX_PACKAGING_TESTS=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600)

stage fuzz "fuzz the parsers for at most 60 seconds (libFuzzer, in the sanitizer tree)"
scripts/fuzz.sh build-asan 55
stage ""
printf '%s\n' "${summary[@]}"
echo "== all tests passed"
