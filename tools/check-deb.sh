#!/usr/bin/env bash
# Debian package check: builds the binary package from debian/ twice, each
# time in a fresh clone of the committed tree, in two folders of different
# names and depths, with the same SOURCE_DATE_EPOCH (the date of the newest
# debian/changelog entry): once as a packager does, "dpkg-buildpackage -us
# -uc -b" with the test suite run in dh_auto_test, and once with nocheck.
# The two sets of .debs must be byte for byte the same. Then: lintian -I
# --pedantic reports no error and no warning, and every other tag it reports
# is explained in packaging/README.md; the package holds exactly what the
# project installs, with the manual pages compressed, Debian's changelog and
# the lintian overrides;
# its installed documents pass tools/check-docs.sh; the unpacked programs
# convert the packaged example fonts. Copies the .debs into OUT_DIR (default
# build-deb in the repository root) and leaves them there. Exits non-zero on
# the first failure.
#
# Usage: tools/check-deb.sh [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cd "$root"

fail() {
    echo "check-deb: $*" >&2
    exit 1
}

bash tools/ensure-packages.sh debhelper dpkg-dev lintian devscripts cmake g++ libgtest-dev

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l debian/changelog -S Timestamp)
export SOURCE_DATE_EPOCH
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)
jobs=${GLYPHMINT_JOBS:-$(nproc)}

# package DIR OPTIONS: dpkg-buildpackage in a fresh clone at DIR/glyphmint,
# with DEB_BUILD_OPTIONS set to OPTIONS; the packages land in DIR.
package() {
    local dir=$1 options=$2
    mkdir -p "$dir"
    git clone --quiet "$root" "$dir/glyphmint"
    echo "== dpkg-buildpackage -us -uc -b in $dir/glyphmint (DEB_BUILD_OPTIONS=\"$options\")"
    (cd "$dir/glyphmint" && DEB_BUILD_OPTIONS=$options dpkg-buildpackage -us -uc -b) \
        >"$dir/build.log" 2>&1 || { tail -n 60 "$dir/build.log" >&2; fail "the package build failed"; }
}
package "$work/first" "parallel=$jobs"
grep -E '^[0-9]+% tests passed' "$work/first/build.log" | sed 's/^/   /' ||
    fail "dh_auto_test ran no tests"
package "$work/second/from/elsewhere" "parallel=$jobs nocheck"
! grep -qE '^[0-9]+% tests passed' "$work/second/from/elsewhere/build.log" ||
    fail "the tests ran under nocheck"

echo "== the two builds give the same packages"
debs=(glyphmint_"${version}"_"$arch".deb glyphmint-dbgsym_"${version}"_"$arch".deb)
for name in "${debs[@]}"; do
    [ -f "$work/first/$name" ] || fail "no $name made; made: $(cd "$work/first" && ls -- *.deb)"
    cmp "$work/first/$name" "$work/second/from/elsewhere/$name" ||
        fail "$name differs between the two builds"
    cp "$work/first/$name" "$out/"
    echo "   $name: $(stat -c %s "$work/first/$name") bytes, sha256 $(sha256sum <"$work/first/$name" | cut -c1-16)…, identical"
done
deb="$work/first/${debs[0]}"

echo "== lintian -I --pedantic"
lintian -I --pedantic "$work/first/glyphmint_${version}_${arch}.changes" 2>&1 |
    grep -v 'running with root privileges' >"$work/lintian.log" || true
sed 's/^/   /' "$work/lintian.log"
if grep -qE '^[EW]: ' "$work/lintian.log"; then
    fail "lintian reports errors or warnings"
fi
while read -r tag; do
    grep -qF "\`$tag\`" packaging/README.md ||
        fail "lintian's tag $tag is not explained in packaging/README.md"
done < <(sed -n 's/^[IPX]: [^ ]* \([^ ]*\).*$/\1/p' "$work/lintian.log" | sort -u)
echo "   no errors, no warnings, every other tag explained"

echo "== contents"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$work/packaged"
# What the project installs under /usr from the package's own build, with the
# names the package gives the compressed files, Debian's changelog and the
# lintian overrides.
build=$(find "$work/first/glyphmint" -maxdepth 1 -name 'obj-*' -type d)
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >/dev/null
{
    (cd "$work/installed" && find . -type f | sed 's|^\./||') |
        sed -E 's#^(usr/share/man/.*[^z])$#\1.gz#'
    echo usr/share/doc/glyphmint/changelog.Debian.gz
    echo usr/share/lintian/overrides/glyphmint
} | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/packaged" >"$work/contents.diff"; then
    cat "$work/contents.diff" >&2
    fail "the package does not hold exactly what the project installs"
fi
for field in Depends Maintainer; do
    echo "   $field: $(dpkg-deb -f "$deb" "$field")"
done
dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' || fail "Depends does not name libstdc++6"
echo "   $(wc -l <"$work/packaged") files, as installed"

echo "== the unpacked package"
unpacked="$work/root"
dpkg -x "$deb" "$unpacked"
doc="$unpacked/usr/share/doc/glyphmint"
for page in glyphmint glyphmint-bridge; do
    zcat "$unpacked/usr/share/man/man1/$page.1.gz" | cmp -s - "docs/$page.1" ||
        fail "the packaged manual page is not docs/$page.1"
done
cmp -s "$doc/copyright" debian/copyright || fail "the packaged copyright file is not debian/copyright"
# The licence text in the copyright file is LICENSE, indented, an empty line
# written " .".
tac debian/copyright | sed '/^License: Expat$/q' | tac | tail -n +2 | sed 's/^ //; s/^\.$//' |
    cmp -s - LICENSE || fail "the Expat licence in debian/copyright is not LICENSE"
bash tools/check-docs.sh "$doc"
bash tools/check-examples.sh "$unpacked/usr/bin" "$doc/examples"

for name in "${debs[@]}"; do
    [ -f "$out/$name" ] || fail "$out/$name is missing"
done
echo "== check-deb: passed ($out/${debs[0]}, $out/${debs[1]})"
