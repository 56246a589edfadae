#!/usr/bin/env bash
# The real program on a virtual X display, as the desktop receives it: the
# caption the window manager reads, a message box's caption, and the window's
# size on a scaled screen (Xft.dpi), with and without the user's own Qt setting.
# The X server must keep root properties between clients (Xvfb -noreset).
#   caption_and_scale.sh PROGRAM SHOWN_VERSION
set -euo pipefail
program=$1
caption="中国Vendarro $2"

runtime=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING \
    QT_USE_PHYSICAL_DPI QT_SCALE_FACTOR_ROUNDING_POLICY QT_FONT_DPI

passed=0
failed=0
check() { # description, actual, expected
    if [[ $2 == "$3" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $1: '$2', expected '$3'"
    fi
}

desktop_dpi() {
    if [[ -n $1 ]]; then
        printf 'Xft.dpi:\t%s\n' "$1" | xrdb -nocpp -merge
    else
        xrdb -nocpp -remove
    fi
}

start() { # extra environment assignments
    env "$@" "$program" &
    pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --class vendarro | head -n 1)
    [[ -n $window ]] || { echo "FAIL: the window never showed"; exit 1; }
}

stop() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

caption() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# An unscaled desktop: the caption exactly as the window sets it, and a box's own.
desktop_dpi ""
start
check "caption" "$(caption "$window")" "$caption"
check "size at 96 dpi" "$(size "$window")" "543x572"
# 复制 with nothing to copy brings up a message box.
xdotool mousemove --window "$window" 490 186 click 1
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^中国Vendarro$' | head -n 1 || true)
check "a message box showed" "${box:+yes}" "yes"
[[ -n $box ]] && check "message box caption" "$(caption "$box")" "中国Vendarro"
stop

# A HiDPI desktop scales the whole window by its own factor.
for scaled in "144 815x858" "192 1086x1144"; do
    read -r dpi expected <<<"$scaled"
    desktop_dpi "$dpi"
    start
    check "size at $dpi dpi" "$(size "$window")" "$expected"
    check "caption at $dpi dpi" "$(caption "$window")" "$caption"
    stop
done

# A factor the user chose wins over the desktop's.
desktop_dpi 144
start QT_ENABLE_HIGHDPI_SCALING=0
check "size at 144 dpi with scaling turned off" "$(size "$window")" "543x572"
stop
start QT_SCALE_FACTOR=2
check "size at 144 dpi with QT_SCALE_FACTOR=2" "$(size "$window")" "1629x1716"
stop

echo "$passed passed, $failed failed"
((failed == 0))
