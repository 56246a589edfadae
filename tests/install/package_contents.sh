#!/usr/bin/env bash
# The Debian package made from the build holds the staged install, file for file,
# and depends on what the program needs at run time beyond the libraries it links.
set -euo pipefail
build=$1 stage=$2

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; fail "cpack failed"; }
debs=("$out"/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single .deb"
deb=${debs[0]}

packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, substr($6, 2) }' | sort)
staged=$(cd "$stage" && find . ! -type d -printf '%M %p\n' | sed 's| \./| /|' | sort)
if [[ $packaged != "$staged" ]]; then
    echo "package and staged install differ (- staged, + package):"
    diff <(echo "$staged") <(echo "$packaged") || true
    fail "file lists differ"
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Each need as a whole package name in Depends, alternatives allowed.
needs=(
    "qt6-translations-l10n"              # Qt's own texts in Chinese
    "fonts-arphic-uming|fonts-noto-cjk"  # a Song face from the window's font list
    "libqt6widgets6"                     # from dpkg-shlibdeps: it ran
    "libsqlite3-0"                       # the engine, linked, from dpkg-shlibdeps too
)
for need in "${needs[@]}"; do
    grep -Eq "(^|[ ,|])($need)( |,|$)" <<<"$depends" || fail "Depends lacks $need"
done
# The program reads through SQLite itself: Qt's SQL module and its driver stay out.
for unwanted in libqt6sql6 libqt6sql6-sqlite; do
    grep -Eq "(^|[ ,|])$unwanted( |,|$)" <<<"$depends" && fail "Depends names $unwanted"
done
echo "PASS: $(basename "$deb") holds the staged install and names its run-time needs"
