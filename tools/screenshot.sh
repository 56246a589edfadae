#!/usr/bin/env bash
# Takes docs/screenshot.png: the window built with the starter collection, under a
# virtual display, with the second saying clicked. Needs xvfb, xdotool, imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z ${DISPLAY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 800x700x24" "$0" "$@"
fi

cmake -S . -B build/screenshot -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVENDARRO_COLLECTION= >/dev/null
cmake --build build/screenshot >/dev/null

runtime=$(mktemp -d)
XDG_RUNTIME_DIR=$runtime build/screenshot/src/vendarro &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$runtime"' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --class vendarro | head -n 1)
sleep 1
# The second row of the grid, in the 标题 column.
xdotool mousemove --window "$window" 120 250 click 1
sleep 0.5
import -window "$window" docs/screenshot.png
echo "docs/screenshot.png: $(identify -format '%wx%h' docs/screenshot.png)"
