#!/usr/bin/env bash
# Makes the Windows downloads from a built windows preset: the portable zip and the
# installer. Prints their paths, the zip first.
#   tools/windows/package.sh BUILD_DIR OUT_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
out=$2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
publisher="the Vendarro developers"

work="$build/packaging-work"
stage="$work/Vendarro"
rm -rf "$work" "$out"
mkdir -p "$work/lists" "$out"
cmake --install "$build" --prefix "$stage" --strip >/dev/null
cp "$root/resources/art/vendarro.ico" "$work/vendarro.ico"

zip=$out/vendarro-$version-windows-x64.zip
(cd "$work" && zip -q -r -X "$(realpath "$out")/$(basename "$zip")" Vendarro)

# What the installer copies and, in reverse, what its uninstaller removes: exactly
# the staged files and folders, nothing by wildcard.
(
    cd "$stage"
    find . -type f | sort | while read -r file; do
        rel=${file#./}
        dir=$(dirname "$rel")
        [[ $dir == . ]] && dir= || dir="\\$(tr / '\\' <<<"$dir")"
        printf 'SetOutPath "$INSTDIR%s"\nFile "%s"\n' "$dir" "$stage/$rel"
    done
    printf 'SetOutPath "$INSTDIR"\n'
) >"$work/lists/install.nsh"
(
    cd "$stage"
    find . -type f | sort | while read -r file; do
        printf 'Delete "$INSTDIR\\%s"\n' "${file#./}" | tr / '\\'
    done
    find . -mindepth 1 -type d | sort -r | while read -r dir; do
        printf 'RMDir "$INSTDIR\\%s"\n' "${dir#./}" | tr / '\\'
    done
) >"$work/lists/uninstall.nsh"

installer=$out/vendarro-$version-setup-x64.exe
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -INPUTCHARSET UTF8 -NOCD \
    "-DSTAGE=$stage" "-DOUTFILE=$(realpath "$out")/$(basename "$installer")" \
    "-DVERSION=$version" "-DPUBLISHER=$publisher" "-DSIZE_KB=$size_kb" "-DFILES=$work/lists" \
    "$root/packaging/windows/installer.nsi" >&2

realpath "$zip"
realpath "$installer"
