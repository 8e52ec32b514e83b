#!/usr/bin/env bash
# Cross-compiles glyphmint.exe for 64-bit Windows with MinGW-w64, every
# warning fatal as in the native build, tests off, and glyphmint-bridge
# without its PNG writer (Debian has no libpng for MinGW). Run from
# anywhere; the build folder is $GLYPHMINT_MINGW_BUILD (default: build-mingw
# in the repository root). Exits non-zero on failure.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${GLYPHMINT_MINGW_BUILD:-build-mingw}

bash tools/ensure-packages.sh g++-mingw-w64-x86-64 libz-mingw-w64-dev

echo "== cross-build for Windows in $build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=tools/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DGLYPHMINT_WERROR=ON \
    -DGLYPHMINT_PNG=OFF -DGLYPHMINT_FREETYPE=OFF >/dev/null
cmake --build "$build" --parallel "${GLYPHMINT_JOBS:-$(nproc)}"

exe="$build/glyphmint.exe"
[ -f "$exe" ] || { echo "mingw-build: $exe was not made" >&2; exit 1; }
if command -v objdump >/dev/null 2>&1; then
    objdump -f "$exe" | grep -q 'pei-x86-64' ||
        { echo "mingw-build: $exe is not a 64-bit Windows program" >&2; exit 1; }
fi
echo "== mingw-build: $exe"
