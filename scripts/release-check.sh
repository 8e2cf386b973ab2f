#!/usr/bin/env bash
# The toolkit as a packager and a shop developer get it: a Release build of
# shared libraries (no Qt) with its tests, which install it and build against
# it; then the Debian package, checked by lintian, unpacked into a scratch
# root, and a shop application built against the unpacked files with
# find_package(Tillvox) and with pkg-config.  release-check.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-release}
scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DTILLVOX_WITH_QT=OFF \
  -DTILLVOX_BUILD_BENCH=OFF -DTILLVOX_WARNINGS_AS_ERRORS=ON -DCMAKE_INSTALL_PREFIX=/usr
(cd "$dir" && ctest --output-on-failure -j"$(nproc)" --timeout 300)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
deb=$dir/tillvox_${version}_$(dpkg --print-architecture).deb
rm -f "$deb"
(cd "$dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$dir/cpack.log" >&2; exit 1; }
lintian --fail-on error "$deb"
root=$PWD/$dir/deb-root
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
cmake -DPREFIX="$root/usr" -DAPP_DIR="$PWD/tests/install/app" -DWORK_DIR="$PWD/$dir/deb-consumer" \
  -P tests/install/RunInstallTest.cmake
echo "$deb: lintian without errors; a shop application builds against its contents"
