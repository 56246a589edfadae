#!/usr/bin/env bash
# Runs test functions of a test program as an ordinary user. Root writes to files
# whatever their permissions say, so a working copy left read-only would pass as
# root and fail for every real user; as root, the program is run as nobody.
set -euo pipefail
program=$1
shift

if [[ $(id -u) -ne 0 ]]; then
    exec "$program" "$@"
fi
# A copy nobody can reach: the build tree may sit in a private directory.
place=$(mktemp -d)
trap 'rm -rf "$place"' EXIT
cp "$program" "$place/"
chmod 755 "$place" "$place/$(basename "$program")"
cd "$place"
exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$place" TMPDIR=/tmp "$place/$(basename "$program")" "$@"
