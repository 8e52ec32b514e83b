#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not
# installed yet, and says which. Runs apt-get as root, or through sudo for
# another user; waits for and retries around another apt-get holding the
# package lock. Every script of the project installs what it needs through
# this one. Exits non-zero when a package cannot be installed.
#
# Usage: tools/ensure-packages.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null 2>&1 ||
        { echo "ensure-packages: need root or sudo to install ${missing[*]}" >&2; exit 1; }
    as_root=(sudo)
fi
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -qq)

echo "== installing ${missing[*]}"
for attempt in 1 2 3; do
    # The first try uses the package lists as they are; later ones refresh
    # them first (a fresh machine has none, and a held lock fails an update).
    if [ "$attempt" -gt 1 ]; then
        "${apt[@]}" update >/dev/null 2>&1 || true
    fi
    if "${apt[@]}" install -y "${missing[@]}" >/dev/null 2>&1; then
        exit 0
    fi
    sleep $((attempt * 5))
done
# One last time with its messages, to show why.
"${apt[@]}" install -y "${missing[@]}"
