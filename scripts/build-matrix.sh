#!/usr/bin/env bash
# Builds every target, tests included, with warnings as errors in the
# configurations the test command does not build, and runs each tree's suite:
#   gcc-debug              GCC, Debug, Qt, static libraries
#   gcc-minsizerel-shared  GCC, MinSizeRel, no Qt, shared libraries
#   clang-relwithdebinfo   Clang, RelWithDebInfo, Qt, static libraries
#   clang-release-shared   Clang, Release, Qt, shared libraries
# build-matrix.sh [--no-test] [NAME...]   (all four when no NAME is given)
# Each tree is build-matrix-NAME; the summary gives each one's result and time.
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=1
if [ "${1:-}" = --no-test ]; then
  run_tests=0
  shift
fi
all=(gcc-debug gcc-minsizerel-shared clang-relwithdebinfo clang-release-shared)
names=("$@")
[ ${#names[@]} -gt 0 ] || names=("${all[@]}")

clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
options() {
  case $1 in
    gcc-debug) echo -DCMAKE_BUILD_TYPE=Debug ;;
    gcc-minsizerel-shared) echo -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_SHARED_LIBS=ON -DTILLVOX_WITH_QT=OFF ;;
    clang-relwithdebinfo) echo "${clang[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
    clang-release-shared) echo "${clang[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON ;;
    *) return 1 ;;
  esac
}
for name in "${names[@]}"; do
  options "$name" >/dev/null || { echo "unknown configuration: $name (one of: ${all[*]})" >&2; exit 2; }
done

scripts/install-deps.sh
summary=()
failed=0
for name in "${names[@]}"; do
  dir=build-matrix-$name
  echo "== $name ($dir)"
  start=$SECONDS
  result=ok
  # shellcheck disable=SC2046 # the options are words without spaces
  if ! scripts/build.sh "$dir" $(options "$name") -DTILLVOX_WARNINGS_AS_ERRORS=ON; then
    result="build failed"
  elif [ $run_tests = 1 ] &&
    ! (cd "$dir" && ctest --output-on-failure -j"$(nproc)" --timeout 600); then
    result="tests failed"
  fi
  [ "$result" = ok ] || failed=1
  summary+=("$(printf '%-24s %-14s %4d s' "$name" "$result" $((SECONDS - start)))")
done
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
