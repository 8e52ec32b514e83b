#!/usr/bin/env bash
# Debian package check: makes glyphmint_<version>_<arch>.deb with CPack from
# the build folder given (an already-built Release tree), or else from a
# Release build made in a scratch folder; checks that it holds every file the
# project installs (manual pages and changelog compressed) and the documents
# under share/doc/glyphmint; has lintian find no errors in it; unpacks it with
# dpkg -x into a scratch root and converts the packaged example fonts with the
# unpacked program. Leaves the package in the build folder. Exits non-zero on
# the first failure.
#
# Usage: tools/check-deb.sh [BUILD_DIR]
set -euo pipefail
given_build=${1:+$(cd "$1" && pwd)}
cd "$(dirname "$0")/.."

fail() {
    echo "check-deb: $*" >&2
    exit 1
}

# dpkg-dev gives CPack dpkg-shlibdeps, which fills in Depends.
bash tools/ensure-packages.sh dpkg-dev lintian

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=${given_build:-$work/build}
if [ -z "$given_build" ]; then
    echo "== Release build in $build"
    bash tools/release-build.sh "$build" >/dev/null
fi

echo "== cpack in $build"
(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
arch=$(dpkg --print-architecture)
name="glyphmint_${version}_${arch}.deb"
deb="$work/cpack/$name"
[ -n "$version" ] && [ -f "$deb" ] ||
    fail "no $name made; cpack made: $(cd "$work/cpack" && ls -- *.deb 2>/dev/null)"
cp "$deb" "$build/$name"
echo "   $name, $(stat -c %s "$deb") bytes"

echo "== contents"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$work/packaged"
# What the project installs under /usr, with the names the package gives the
# compressed files.
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/installed" && find . -type f | sed 's|^\./||') |
    sed -E 's#^(usr/share/man/.*[^z])$#\1.gz#; s#^(usr/share/doc/[^/]+/changelog)$#\1.gz#' |
    sort >"$work/expected"
if ! diff -u "$work/expected" "$work/packaged" >"$work/contents.diff"; then
    cat "$work/contents.diff" >&2
    fail "the package does not hold exactly what the project installs"
fi
doc=usr/share/doc/glyphmint
for file in usr/bin/glyphmint usr/share/man/man1/glyphmint.1.gz "$doc/copyright" \
            "$doc/changelog.gz" "$doc/README.md" "$doc/text-format.md" \
            "$doc/examples/ORIGIN.md" "$doc/examples/fixed8x13.txt" \
            "$doc/examples/prop9x15.txt"; do
    grep -qx "$file" "$work/packaged" || fail "$file is not in the package"
done
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "Depends does not name libc6"
echo "   $(wc -l <"$work/packaged") files, as installed; Depends: $(dpkg-deb -f "$deb" Depends)"

echo "== lintian"
lintian --display-info "$deb" 2>&1 | grep -v 'running with root privileges' |
    tee "$work/lintian.log" || true
if grep -q '^E: ' "$work/lintian.log"; then
    fail "lintian reports errors"
fi
echo "   no errors"

echo "== the unpacked programs convert the packaged examples"
root="$work/root"
dpkg -x "$deb" "$root"
for page in glyphmint glyphmint-bridge; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | cmp -s - "docs/$page.1" ||
        fail "the packaged manual page is not docs/$page.1"
done
bash tools/check-examples.sh "$root/usr/bin" "$root/$doc/examples"

echo "== check-deb: passed ($build/$name)"
