#!/usr/bin/env bash
# Only the db layer speaks to SQLite: no file outside src/db includes its header.
set -euo pipefail
root=$1
outside=$(cd "$root" && grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]sqlite3(ext)?\.h[>"]' \
    --include='*.cpp' --include='*.h' --include='*.c' . | sed 's|^\./||' | grep -v '^src/db/' |
    grep -v '^build/' || true)
if [[ -n $outside ]]; then
    echo "FAIL: sqlite3.h included outside src/db:"
    echo "$outside"
    exit 1
fi
echo "PASS: only src/db includes sqlite3.h"
