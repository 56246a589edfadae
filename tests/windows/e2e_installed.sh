#!/usr/bin/env bash
# The Windows program as a user gets it, under Wine on a virtual display with a window
# manager: the installer installs silently; the installed program shows its window
# with the exact caption, the full list, a working copy and a working search; every way
# of ending it (退出, the close box, the session's end, a forced end followed by another
# run) leaves no working copy; two runs at once; the uninstaller leaves nothing.
#   e2e_installed.sh INSTALLER WORK_DIR [SCREENSHOT.png]
# VENDARRO_SHOWN_VERSION is the version text the window shows (the build's shown-version).
set -uo pipefail
installer=$(realpath "$1")
work=$(realpath -m "$2")
screenshot=${3:-}
caption="中国Vendarro ${VENDARRO_SHOWN_VERSION:?the version text the window shows}"
quit_button=(500 530) copy_button=(490 186) search_button=(330 186) 
keyword_box=(100 186)
first_row=(150 232)

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; echo "stopped early"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset QT_QPA_PLATFORM

# A display of our own, with a window manager, so the caption and the close box are
# the window manager's.
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
programs=()
cleanup() {
    wineserver -k 2>/dev/null
    kill "${programs[@]}" "$wm" "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!

wineboot --init >/dev/null 2>&1 || die "no Wine prefix"
timeout 60 wineserver -w
windows_path() { winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
temp=$(windows_path '%TEMP%')
local_app_data=$(windows_path '%LOCALAPPDATA%')
start_menu=$(windows_path '%APPDATA%')/Microsoft/Windows/Start\ Menu/Programs
[[ -d $temp && -d $local_app_data ]] || die "no user folders in the Wine prefix"
snapshot() { (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -print | sort); }
before=$(snapshot)
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vendarro'

# Silent install, per user.
wine "$installer" /S >/dev/null 2>&1
timeout 60 wineserver -w
installed=$local_app_data/Programs/Vendarro
[[ -f $installed/vendarro.exe ]] && pass "installed into %LOCALAPPDATA%\\Programs\\Vendarro" ||
    die "nothing installed under $installed"
[[ -f "$start_menu/中国Vendarro.lnk" ]] && pass "Start-menu entry 中国Vendarro" || fail "no Start-menu entry"
# Exported, the key is UTF-16 text whatever the console's code page.
wine reg export "$uninstall_key" 'C:\uninstall.reg' /y >/dev/null 2>&1
registered=$(iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/uninstall.reg" 2>/dev/null | tr -d '\r')
rm -f "$WINEPREFIX/drive_c/uninstall.reg"
entry_ok=1
for value in '"DisplayName"="中国Vendarro"' '"DisplayVersion"="1.0.0.0"' '"Publisher"="the Vendarro developers"' \
    '"DisplayIcon"=' '"EstimatedSize"=dword:' '"UninstallString"=' '"QuietUninstallString"='; do
    grep -qF "$value" <<<"$registered" || { fail "uninstall entry lacks $value"; entry_ok=0; }
done
((entry_ok)) && pass "uninstaller registered for the user with name, version, publisher, icon and size"

copies() { compgen -G "$temp/vendarro-*" || true; }
start_program() {
    wine "$installed/vendarro.exe" >/dev/null 2>&1 &
    programs+=($!)
    pid=$!
}
wait_window() { # prints the newest window with the caption
    local windows
    for _ in $(seq 300); do
        windows=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null)
        (($(wc -l <<<"$windows") >= ${1:-1})) && [[ -n $windows ]] && { tail -n 1 <<<"$windows"; return; }
        sleep 0.1
    done
}
wait_exit() {
    for _ in $(seq 200); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
clipboard() { xclip -selection clipboard -o 2>/dev/null; }
# 复制, then OK on the box that says the saying is on the clipboard.
copy_saying() {
    xdotool mousemove --window "$1" "${copy_button[@]}" click 1
    sleep 1
    xdotool key Return
    sleep 0.5
}

# The first run: window, caption, working copy, list order, copy and search.
start_program
window=$(wait_window)
[[ -n $window ]] || die "the installed program showed no window"
name=$(xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[[ $name == "$caption" ]] && pass "caption '$name'" || fail "caption is '$name'"
[[ -n $(compgen -G "$temp/vendarro-*/_.db") ]] && pass "working copy in the user's temporary folder" ||
    fail "no working copy under $temp"
sleep 1
[[ -n $screenshot ]] && xwd -root -silent | convert xwd:- "png:$screenshot"
# The clipboard is set from this side before the program ever owns it: Wine can
# miss a change of owner back from it.
printf '显微镜' | xclip -selection clipboard
xdotool mousemove --window "$window" "${keyword_box[@]}" click 1
sleep 0.5
xdotool key ctrl+v
sleep 0.5
xdotool mousemove --window "$window" "${search_button[@]}" click 1
sleep 2
xdotool mousemove --window "$window" "${first_row[@]}" click 1
sleep 0.5
copy_saying "$window"
found=$(clipboard)
[[ $found == 题目:* && $found == *显微镜* ]] && pass "search for 显微镜 found: $found" || fail "after searching 显微镜 the clipboard is '$found'"

# A second run at once, each with its own copy; then 退出 ends the second.
start_program
second=$(wait_window 2)
[[ -n $second && $second != "$window" ]] && pass "a second run shows its own window" || fail "no second window"
(($(copies | wc -l) == 2)) && pass "two runs, two working copies" || fail "copies: $(copies)"
xdotool mousemove --window "$second" "${first_row[@]}" click 1
sleep 0.5
copy_saying "$second"
first=$(clipboard)
[[ $first == 题目:阿斗当皇帝* ]] && pass "the full list starts with 阿斗当皇帝: $first" || fail "clipboard after 复制 of the first row: '$first'"
xdotool mousemove --window "$second" "${quit_button[@]}" click 1
wait_exit "$pid" && pass "退出 ends the program" || fail "退出 did not end the program"
(($(copies | wc -l) == 1)) && pass "退出 removed its copy only" || fail "copies after 退出: $(copies)"

# The close box of the first.
pid=${programs[0]}
wmctrl -i -c "$window"
wait_exit "$pid" && [[ -z $(copies) ]] && pass "the close box leaves nothing" || fail "after the close box: $(copies)"

# The end of the session.
start_program
window=$(wait_window)
wine wineboot --end-session >/dev/null 2>&1
wait_exit "$pid" && [[ -z $(copies) ]] && pass "the session's end leaves nothing" ||
    fail "after the session's end: $(copies)"
timeout 60 wineserver -w

# A forced end leaves a copy; the next run removes it.
start_program
window=$(wait_window)
wineserver -k
wait_exit "$pid"
[[ -n $(copies) ]] || echo "note: the forced end left no copy to clean up"
start_program
window=$(wait_window)
(($(copies | wc -l) == 1)) && pass "the next run removed the copy a forced end left" || fail "copies: $(copies)"
xdotool mousemove --window "$window" "${quit_button[@]}" click 1
wait_exit "$pid" && [[ -z $(copies) ]] && pass "and leaves nothing itself" || fail "copies: $(copies)"
timeout 60 wineserver -w

# Silent uninstall: every file and key the installer made goes.
wine "$installed/uninstall.exe" /S >/dev/null 2>&1
timeout 60 wineserver -w
# The uninstaller runs a copy of itself from the temporary folder, which Windows
# deletes at the next start; a restart of the prefix does what that start does.
for _ in $(seq 100); do [[ -e $installed ]] || break; sleep 0.1; done
timeout 60 wineserver -w
wineboot --restart >/dev/null 2>&1
timeout 60 wineserver -w
after=$(snapshot)
# NSIS leaves the empty folder its uninstaller ran from to the system.
extra=$(comm -13 <(echo "$before") <(echo "$after") | grep -v '/Temp/~nsu[0-9]*\.tmp$')
[[ -z $extra ]] && pass "the uninstaller leaves nothing" || fail "left after uninstalling: $extra"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall key is still there" ||
    pass "the uninstall key is gone"

echo "$failures failed"
((failures == 0))
