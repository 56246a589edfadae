#!/usr/bin/env bash
# Only the db layer speaks to SQLite: no file outside src/db includes its header, but
# the benchmark's reference, which reads through the engine directly on purpose;
# builddb writes through the db layer's wrapper and its full list's form, and reaches
# nothing else of the layer.
set -euo pipefail
root=$1
outside=$(cd "$root" && grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]sqlite3(ext)?\.h[>"]' \
    --include='*.cpp' --include='*.h' --include='*.c' . | sed 's|^\./||' | grep -v -e '^src/db/' -e '^benchmarks/' |
    grep -v '^build/' || true)
if [[ -n $outside ]]; then
    echo "FAIL: sqlite3.h included outside src/db and benchmarks/:"
    echo "$outside"
    exit 1
fi
beyond=$(cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"db/' tools/builddb |
    grep -vE '"db/(sqlite|statements|databaseerror|fulllist)\.h"' || true)
if [[ -n $beyond ]]; then
    echo "FAIL: builddb reaches past the db layer's wrapper:"
    echo "$beyond"
    exit 1
fi
echo "PASS: only src/db and benchmarks/ include sqlite3.h; builddb uses the db layer's wrapper alone"
