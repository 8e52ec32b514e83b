#!/usr/bin/env bash
# Configures and builds a Release glyphmint without the tests in the build
# folder given (default: build-release in the repository root), for the
# scripts that need a program and were not handed one. Further arguments go
# to CMake's configure step. Prints the path of the program it built.
#
# Usage: tools/release-build.sh [BUILD_DIR [CMAKE_ARGUMENT...]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
[ $# -gt 0 ] && shift

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    "$@" >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake --build "$build" --parallel "${GLYPHMINT_JOBS:-$(nproc)}" >"$log" 2>&1 ||
    { cat "$log" >&2; echo "release-build: the build failed" >&2; exit 1; }
echo "$build/glyphmint"
