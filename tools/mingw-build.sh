#!/usr/bin/env bash
# Cross-compiles glyphmint.exe for 64-bit Windows with MinGW-w64, every
# warning fatal as in the native build, tests off. Run from anywhere; the
# build folder is $GLYPHMINT_MINGW_BUILD (default: build-mingw in the
# repository root). Exits non-zero on failure.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${GLYPHMINT_MINGW_BUILD:-build-mingw}

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1; then
    echo "== installing g++-mingw-w64-x86-64"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq g++-mingw-w64-x86-64 >/dev/null
fi

echo "== cross-build for Windows in $build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=tools/mingw-w64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DGLYPHMINT_TESTS=OFF >/dev/null
cmake --build "$build" --parallel

exe="$build/glyphmint.exe"
[ -f "$exe" ] || { echo "mingw-build: $exe was not made" >&2; exit 1; }
if command -v objdump >/dev/null 2>&1; then
    objdump -f "$exe" | grep -q 'pei-x86-64' ||
        { echo "mingw-build: $exe is not a 64-bit Windows program" >&2; exit 1; }
fi
echo "== mingw-build: $exe"
