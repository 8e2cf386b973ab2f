#!/usr/bin/env bash
# Builds the toolkit and tillvox.exe for 64-bit Windows with MinGW-w64:
#   scripts/build-windows.sh [--test] [--linux-tillvox PATH]
# Installs what the cross build needs, builds into build-windows/ (programs in
# build-windows/bin/) and packs build-windows/tillvox-windows-x86_64.zip:
# tillvox.exe, the headers, the static libraries, the catalogues as a
# resource object, and the C interface: tillvox.dll with its import library
# (lib/libtillvox.dll.a), lib/tillvox.def and include/tillvox/tillvox_c.h. With --test it also runs the tests under Wine, in a prefix
# inside build-windows/ with no display; --linux-tillvox names a Linux
# tillvox whose bytes the Windows one must match for every model.
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=0
linux_tillvox=""
while [ $# -gt 0 ]; do
  case $1 in
    --test) run_tests=1 ;;
    --linux-tillvox) linux_tillvox=$(realpath "$2"); shift ;;
    *) echo "build-windows.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
echo "== build for Windows (MinGW-w64)$([ $run_tests = 0 ] || echo ' and test under Wine')"
scripts/install-deps.sh

dir=$PWD/build-windows
mkdir -p "$dir"
# The prefix comes first: test discovery runs the programs as they are built.
export WINEPREFIX=$dir/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 300 wineboot -i >"$dir/wineboot.log" 2>&1 || { cat "$dir/wineboot.log" >&2; exit 1; }
  timeout 120 wineserver -w
fi

# Ninja and ccache when installed, as in scripts/build.sh.
speed=()
generator="Unix Makefiles"
if command -v ninja >/dev/null; then generator=Ninja; fi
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
# The test command treats warnings as errors, as on Linux.
cmake -S . -B "$dir" -G "$generator" "${speed[@]}" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILLVOX_LINUX_TILLVOX="$linux_tillvox" \
  -DTILLVOX_WARNINGS_AS_ERRORS=$([ $run_tests = 1 ] && echo ON || echo OFF) \
  >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log" >&2; exit 1; }
cmake --build "$dir" -j"${TILLVOX_JOBS:-$(nproc)}"

# The package: what a Windows program needs to use the toolkit.
package=$dir/package
rm -rf "$package" "$dir/tillvox-windows-x86_64.zip"
cmake --install "$dir" --prefix "$package" >/dev/null
x86_64-w64-mingw32-strip "$package/bin/tillvox.exe" "$package/bin/tillvox.dll"
for part in bin/tillvox.dll lib/libtillvox.dll.a lib/tillvox.def include/tillvox/tillvox_c.h; do
  [ -f "$package/$part" ] || { echo "build-windows.sh: the package lacks $part" >&2; exit 1; }
done
cp "$dir/localization/Catalogues.rc.obj" "$package/lib/tillvox-catalogues.o"
(cd "$package" && zip -qr "$dir/tillvox-windows-x86_64.zip" .)
echo "build-windows.sh: $dir/bin/tillvox.exe, $dir/bin/tillvox.dll and $dir/tillvox-windows-x86_64.zip"

[ $run_tests = 1 ] || exit 0
# One Wine server for the whole run. Its first program starts Wine's own
# services, which would keep a captured stderr open: they start here, with
# output going nowhere.
wineserver -k >/dev/null 2>&1 || true
wineserver -w
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p >/dev/null 2>&1
/usr/lib/wine/wine64 cmd /c exit 0 </dev/null >/dev/null 2>&1
# Now and then a program under Wine ends at once with an error and no output
# at all, while many start side by side; a second start settles it, and a
# test that fails for itself fails both times.
(cd "$dir" && ctest --output-on-failure -j"${TILLVOX_JOBS:-$(nproc)}" --timeout 300 --repeat until-pass:2)
