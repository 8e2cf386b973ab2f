#!/usr/bin/env bash
# Configures and builds one tree:
#   build.sh DIR [--target NAME]... [cmake options...]
# TILLVOX_JOBS sets how many compilers run at once (default: one per core).
# With Ninja, ccache (its cache serves every tree of every checkout) and lld
# when they are installed; --target builds those targets only.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
targets=()
while [ "${1:-}" = --target ]; do
  targets+=(--target "$2")
  shift 2
done
speed=()
generator="Unix Makefiles"
if command -v ninja >/dev/null; then generator=Ninja; fi
# A tree configured earlier with another generator starts again.
if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$dir/CMakeCache.txt"; then
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
fi
if command -v ccache >/dev/null; then
  speed+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Depend mode: a miss compiles once, without a second preprocessor run
  # for the hash, which costs a fifth more on a fresh machine's cold cache;
  # hits are found from the compiler's own -MD list of headers.
  [ -n "${CCACHE_NODEPEND:-}" ] || export CCACHE_DEPEND=1
fi
if command -v ld.lld >/dev/null; then speed+=(-DTILLVOX_LINKER=lld); fi
cmake -S . -B "$dir" -G "$generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${speed[@]}" "$@" \
  >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; exit 1; }
cmake --build "$dir" -j"${TILLVOX_JOBS:-$(nproc)}" "${targets[@]}"
