#!/usr/bin/env bash
# What Windows reads from the program file, read back from the built file: a GUI
# program for 64-bit Windows, the version record, the manifest and every size of the
# icon.
#   program_file.sh VENDARRO_EXE ICON_FILE
set -uo pipefail
exe=$1
icon=$2
failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then echo "PASS: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
check "a 64-bit program" grep -q "^Magic.*20b" <<<"$headers"
check "a GUI program, no console window" grep -q "^Subsystem.*(Windows GUI)" <<<"$headers"

version=$(wrestool -x --raw -t16 "$exe" | python3 -c '
import re, sys
data = sys.stdin.buffer.read().decode("utf-16-le", "replace")
print(re.sub("\0+", "|", data))')
for field in "080404b0" "FileDescription|Vendarro" "FileVersion|1.0.0.0" "ProductVersion|1.0.0.0" \
    "ProductName|Vendarro"; do
    check "version record has $field" grep -qF "$field" <<<"$version"
done
check "fixed file and product version 1.0.0.0" python3 - "$exe" <<'PY'
import subprocess, struct, sys
data = subprocess.run(["wrestool", "-x", "--raw", "-t16", sys.argv[1]], capture_output=True).stdout
at = data.find(struct.pack("<I", 0xFEEF04BD))
ms, ls, pms, pls = struct.unpack("<4I", data[at + 8:at + 24])
sys.exit(0 if (ms, ls, pms, pls) == (0x10000, 0, 0x10000, 0) else 1)
PY

manifest=$(wrestool -x --raw -t24 "$exe")
check "manifest runs as the invoker" grep -q 'level="asInvoker"' <<<"$manifest"
check "manifest declares per-monitor DPI awareness" grep -q "PerMonitorV2" <<<"$manifest"

sizes() { icotool -l "$1" | sed -n 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*--bit-depth=\([0-9]*\).*/\1x\2x\3/p' | sort; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
wrestool -x -t14 -o "$tmp/group.ico" "$exe" 2>/dev/null
check "the main icon holds every size of the icon ($(sizes "$icon" | tr '\n' ' '))" \
    test "$(sizes "$tmp/group.ico")" = "$(sizes "$icon")"

echo "$failures failed"
((failures == 0))
