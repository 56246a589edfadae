#!/usr/bin/env bash
# The staged install holds exactly the files the install rules promise, with the
# modes a package needs: only the program is executable.
set -euo pipefail
stage=$1

promised=$(sort <<'LIST'
-rwxr-xr-x /usr/bin/vendarro
-rw-r--r-- /usr/share/applications/vendarro.desktop
-rw-r--r-- /usr/share/doc/vendarro/README.md
-rw-r--r-- /usr/share/doc/vendarro/copyright
-rw-r--r-- /usr/share/icons/hicolor/16x16/apps/vendarro.png
-rw-r--r-- /usr/share/icons/hicolor/32x32/apps/vendarro.png
-rw-r--r-- /usr/share/icons/hicolor/48x48/apps/vendarro.png
-rw-r--r-- /usr/share/icons/hicolor/scalable/apps/vendarro.svg
-rw-r--r-- /usr/share/man/man1/vendarro.1.gz
-rw-r--r-- /usr/share/metainfo/example.quibrook.vendarro.metainfo.xml
LIST
)
staged=$(cd "$stage" && find . ! -type d -printf '%M %p\n' | sed 's| \./| /|' | sort)

if [[ $staged != "$promised" ]]; then
    echo "FAIL: the staged install differs from the promise (- promised, + staged):"
    diff <(echo "$promised") <(echo "$staged") || true
    exit 1
fi
echo "PASS: $(wc -l <<<"$staged") files, as promised"
