#!/usr/bin/env bash
# The toolkit as a packager and a shop developer get it: a Release build of
# shared libraries (no Qt) with its packaging tests, which install it and
# build against it, and the C interface's tests (the unit tests run in the
# test command's other trees); then the Debian package, checked by lintian,
# unpacked into a scratch root, and shop programs built against the unpacked
# files. Each time the consumers link every installed target with
# find_package(Tillvox) and each .pc file with pkg-config, the C interface
# from a program in C among them. The static installation (the default) is
# the test command's first tree, whose install.find_package test builds the
# same programs against it.  release-check.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-release}
common=(-DCMAKE_BUILD_TYPE=Release -DTILLVOX_WITH_QT=OFF -DTILLVOX_BUILD_BENCH=OFF
  -DTILLVOX_WARNINGS_AS_ERRORS=ON -DCMAKE_INSTALL_PREFIX=/usr)
scripts/build.sh "$dir" "${common[@]}" -DBUILD_SHARED_LIBS=ON -DTILLVOX_UNIT_TESTS=OFF
(cd "$dir" && ctest --output-on-failure -j"${TILLVOX_JOBS:-$(nproc)}" --timeout 300)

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
echo "$deb: lintian without errors; shop programs build against its contents"
