#!/usr/bin/env bash
# Installs the build into an empty folder through DESTDIR, the way a package is made.
set -euo pipefail
build=$1 stage=$2

rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
echo "staged into $stage"
