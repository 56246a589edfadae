#!/usr/bin/env bash
# The Windows program as a user gets it, under Wine on a virtual display with a window
# manager: the installer installs silently; the installed program shows its window
# with the exact caption, the full list, a working copy and a working search; its
# frame cannot be dragged larger or maximised; every way of ending it (退出, the close
# box, the session's end, a forced end followed by another run) leaves no working
# copy; two runs at once; the installer and the uninstaller refuse to change anything
# while it runs, and succeed once it has closed; the uninstaller leaves nothing; the
# portable zip runs from a folder and with a temporary folder named in Chinese.
#   e2e_installed.sh ZIP INSTALLER WORK_DIR [SCREENSHOT.png]
# VENDARRO_SHOWN_VERSION is the version text the window shows (the build's shown-version).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
zip=$(realpath "$1")
installer=$(realpath "$2")
work=$(realpath -m "$3")
screenshot=${4:-}
caption="中国Vendarro ${VENDARRO_SHOWN_VERSION:?the version text the window shows}"
setup_caption="中国Vendarro 安装"
ui=$root/src/forms/tform1.ui
# Where the first tab page starts inside the tab control, below its tabs: the one
# place the window definition leaves to the style.
page_in_tabs=(1 28)

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
die() { echo "FAIL: $*"; echo "stopped early"; exit 1; }
# Polls until the command succeeds; false once SECONDS have passed without.
wait_until() {
    local seconds=$1 end
    shift
    end=$((SECONDS + seconds))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Paths with Chinese in them pass to Wine as UTF-8.
export LANG=C.UTF-8
unset QT_QPA_PLATFORM

# A display of our own, with a window manager, so the caption and the close box are
# the window manager's.
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
programs=()
wm=
cleanup() {
    wineserver -k 2>/dev/null
    kill "${programs[@]}" $wm "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
wait_until 10 xdpyinfo >/dev/null 2>&1 || die "the virtual display did not start"
openbox >/dev/null 2>&1 &
wm=$!

wineboot --init >/dev/null 2>&1 || die "no Wine prefix"
timeout 60 wineserver -w
windows_path() { winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
temp=$(windows_path '%TEMP%')
local_app_data=$(windows_path '%LOCALAPPDATA%')
app_data=$(windows_path '%APPDATA%')
start_menu=$app_data/Microsoft/Windows/Start\ Menu/Programs
[[ -d $temp && -d $local_app_data && -d $app_data ]] || die "no user folders in the Wine prefix"
snapshot() { (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -print | sort); }
before=$(snapshot)
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vendarro'

# Silent install, per user.
wine "$installer" /S >/dev/null 2>&1
timeout 60 wineserver -w
installed=$local_app_data/Programs/Vendarro
[[ -f $installed/vendarro.exe ]] && pass "installed into %LOCALAPPDATA%\\Programs\\Vendarro" ||
    die "nothing installed under $installed"
# The shortcut is the installer's last step; on a loaded machine Wine may still be
# finishing it when the wait above gives up.
wait_until 60 test -f "$start_menu/中国Vendarro.lnk" && pass "Start-menu entry 中国Vendarro" ||
    fail "no Start-menu entry in $start_menu"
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
start_program() { # [PROGRAM]
    wine "${1:-$installed/vendarro.exe}" >/dev/null 2>&1 &
    programs+=($!)
    pid=$!
}
windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
# Prints the newest window with the caption once there are at least COUNT of them.
# (The conditions below name variables, not positional parameters: wait_until
# evaluates them with its own.)
wait_window() { # [COUNT]
    local count=${1:-1}
    wait_until 60 eval '(($(windows_named "$caption" | wc -l) >= count))' || return
    windows_named "$caption" | tail -n 1
}
wait_exit() { # PID
    local process=$1
    wait_until 20 eval '! kill -0 "$process" 2>/dev/null'
}
geometry() { # WINDOW: left top width height on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
size_of() { geometry "$1" | cut -d' ' -f3-; }
# The window manager's frame around a program's window: the child of the root that
# holds it.
frame_of() {
    local window=$1 parent
    local screen_root
    screen_root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    while parent=$(xwininfo -id "$window" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
        [[ -n $parent && $parent != "$screen_root" ]]; do
        window=$parent
    done
    echo "$window"
}

# A control's place in the window, by its name in the window definition: under Wine
# the controls are drawn by Qt inside one window, with nothing the X side can ask.
control_rect() { # NAME: left top width height
    awk -v want="$1" -v tabs_left="${page_in_tabs[0]}" -v tabs_top="${page_in_tabs[1]}" '
        function value(line) { gsub(/[^0-9]/, "", line); return line + 0 }
        /<widget / {
            depth++
            match($0, /name="[^"]*"/); name[depth] = substr($0, RSTART + 6, RLENGTH - 7)
            match($0, /class="[^"]*"/); class[depth] = substr($0, RSTART + 7, RLENGTH - 8)
            x[depth] = 0; y[depth] = 0
        }
        /<\/widget>/ { depth-- }
        /<property name="geometry">/ { geometry = depth }
        geometry && /<x>/ { x[geometry] = value($0) }
        geometry && /<y>/ { y[geometry] = value($0) }
        geometry && /<width>/ { width = value($0) }
        geometry && /<height>/ {
            if (name[geometry] == want) {
                left = 0; top = 0
                # The window itself is the X window: its own place does not count.
                for (level = 2; level <= geometry; level++) {
                    left += x[level]; top += y[level]
                    if (class[level] == "QTabWidget") { left += tabs_left; top += tabs_top }
                }
                print left, top, width, value($0)
                found = 1
            }
            geometry = 0
        }
        END { exit !found }' "$ui"
}
click_control() { # WINDOW NAME
    local left top width height
    read -r left top width height < <(control_rect "$2") || die "no control $2 in $ui"
    xdotool mousemove --window "$1" $((left + width / 2)) $((top + height / 2)) click 1
}
# The first row of the grid: below its header, in the column of first halves. The
# header is as tall as the Song face makes it (about 32 pixels in the faces Wine
# falls back to, less in SimSun) and a row is 18, so 40 pixels down is in the first
# row either way.
click_first_row() {
    local left top width height
    read -r left top width height < <(control_rect DBGrid1)
    xdotool mousemove --window "$1" $((left + 142)) $((top + 40)) click 1
}
# A key typed into a window made active first, as a user types: Wine took a key
# sent straight to a window (xdotool key --window) as held, and repeated it.
press() { # WINDOW KEY
    xdotool windowactivate --sync "$1" key "$2"
}
clipboard() { xclip -selection clipboard -o 2>/dev/null; }
# The program's message box: a window of its own captioned with the program's name.
# OK, and wait until it has gone.
answer_box() {
    local box
    wait_until 10 eval 'box=$(windows_named 中国Vendarro | head -n 1); [[ -n $box ]]' || return 1
    press "$box" Return
    wait_until 10 eval '[[ -z $(windows_named 中国Vendarro) ]]'
}
# 复制, then OK on the box that says the saying is on the clipboard; prints what the
# clipboard then holds. The clipboard is set from this side first: Wine can miss a
# change of owner back from it. (xclip stays to serve it, so it must not hold the
# output of a command substitution open.)
copy_saying() {
    printf 'before' | xclip -selection clipboard >/dev/null 2>&1
    click_control "$1" Button_Copy
    answer_box || fail "复制 showed no box"
    wait_until 10 eval '[[ $(clipboard) != before ]]'
    clipboard
}
# Types a keyword as a user would, by pasting it into the box, and clicks 搜索.
search() { # WINDOW KEYWORD
    printf '%s' "$2" | xclip -selection clipboard >/dev/null 2>&1
    click_control "$1" searchkeyword
    press "$1" ctrl+v
    click_control "$1" Button_Search
}

# The first run: window, caption, working copy, list order, copy and search.
start_program
window=$(wait_window)
[[ -n $window ]] || die "the installed program showed no window"
name=$(xprop -id "$window" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
[[ $name == "$caption" ]] && pass "caption '$name'" || fail "caption is '$name'"
wait_until 10 eval '[[ -n $(compgen -G "$temp/vendarro-*/_.db") ]]' &&
    pass "working copy in the user's temporary folder" || fail "no working copy under $temp"
[[ -n $screenshot ]] && xwd -root -silent | convert xwd:- "png:$screenshot"
search "$window" 显微镜
click_first_row "$window"
found=$(copy_saying "$window")
[[ $found == 题目:* && $found == *显微镜* ]] && pass "search for 显微镜 found: $found" || fail "after searching 显微镜 the clipboard is '$found'"

# The fixed single border: the corner cannot be dragged and a double click on the
# caption does not maximise. The window manager answers within a moment either way.
read -r frame_left frame_top frame_width frame_height < <(geometry "$(frame_of "$window")")
xdotool mousemove $((frame_left + frame_width - 2)) $((frame_top + frame_height - 2)) mousedown 1 \
    mousemove $((frame_left + frame_width + 60)) $((frame_top + frame_height + 40)) \
    mousemove $((frame_left + frame_width + 100)) $((frame_top + frame_height + 70)) mouseup 1
wait_until 2 eval '[[ $(size_of "$window") != "543 572" ]]'
[[ $(size_of "$window") == "543 572" ]] && pass "dragging the corner leaves the window 543 × 572" ||
    fail "after dragging the corner the window is $(size_of "$window")"
read -r _ client_top _ _ < <(geometry "$window")
xdotool mousemove $((frame_left + frame_width / 2)) $(((frame_top + client_top) / 2)) click --repeat 2 --delay 100 1
wait_until 2 eval '[[ $(size_of "$window") != "543 572" ]]'
[[ $(size_of "$window") == "543 572" ]] && pass "a double click on the caption leaves the window 543 × 572" ||
    fail "after a double click on the caption the window is $(size_of "$window")"

# A second run at once, each with its own copy; then 退出 ends the second.
start_program
second=$(wait_window 2)
[[ -n $second && $second != "$window" ]] && pass "a second run shows its own window" || fail "no second window"
wait_until 10 eval '(($(copies | wc -l) == 2))' && pass "two runs, two working copies" || fail "copies: $(copies)"
click_first_row "$second"
first=$(copy_saying "$second")
[[ $first == 题目:阿斗当皇帝* ]] && pass "the full list starts with 阿斗当皇帝: $first" || fail "clipboard after 复制 of the first row: '$first'"
click_control "$second" Button_Close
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
wait_until 10 eval '[[ -n $(copies) ]]'
wineserver -k
wait_exit "$pid"
[[ -n $(copies) ]] || echo "note: the forced end left no copy to clean up"
start_program
window=$(wait_window)
(($(copies | wc -l) == 1)) && pass "the next run removed the copy a forced end left" || fail "copies: $(copies)"
click_control "$window" Button_Close
wait_exit "$pid" && [[ -z $(copies) ]] && pass "and leaves nothing itself" || fail "copies: $(copies)"
timeout 60 wineserver -w

# Installing or removing while the program runs changes nothing.
install_state() { (cd "$installed" && find . -printf '%p %s %T@\n' | sort) 2>/dev/null; }
# The installer's message box is small; its own window, once past the check, is not.
setup_box() { windows_named "$setup_caption" | while read -r id; do
    (($(size_of "$id" | cut -d' ' -f1) < 400)) && echo "$id"
done | head -n 1; }
# Its pages' caption ends with a space, which the box's does not.
setup_page() { windows_named "$setup_caption *" | while read -r id; do
    (($(size_of "$id" | cut -d' ' -f1) >= 400)) && echo "$id"
done | head -n 1; }
uninstaller_running() { pgrep -f '~nsu' >/dev/null; }
start_program
window=$(wait_window)
running_pid=$pid
state=$(install_state)
wine "$installer" /S >/dev/null 2>&1
status=$?
((status != 0)) && [[ $(install_state) == "$state" ]] &&
    pass "a silent install while the program runs changes nothing and ends with $status" ||
    fail "a silent install while the program runs ended with $status"
# The uninstaller works from a copy of itself and ends at once; run in place (_?=),
# its own exit code comes back.
wine "$installed/uninstall.exe" /S "_?=$(winepath -w "$installed")" >/dev/null 2>&1
status=$?
((status != 0)) && [[ $(install_state) == "$state" ]] &&
    pass "a silent uninstall while the program runs changes nothing and ends with $status" ||
    fail "a silent uninstall while the program runs ended with $status"
wine "$installed/uninstall.exe" /S >/dev/null 2>&1
wait_until 30 eval '! uninstaller_running'
[[ $(install_state) == "$state" ]] && pass "so does the uninstaller run as Windows runs it" ||
    fail "the uninstaller as Windows runs it changed the install"
wine "$installed/uninstall.exe" >/dev/null 2>&1
if wait_until 30 eval '[[ -n $(windows_named "中国Vendarro 卸载") ]]'; then
    press "$(windows_named "中国Vendarro 卸载" | head -n 1)" Escape
    wait_until 30 eval '! uninstaller_running'
    [[ $(install_state) == "$state" ]] && pass "the uninstaller asks to close the program first; cancelled, it changes nothing" ||
        fail "the cancelled uninstaller changed the install"
else
    fail "the uninstaller did not ask to close the running program"
fi
wine "$installer" >/dev/null 2>&1 &
setup=$!
if wait_until 30 eval 'box=$(setup_box); [[ -n $box ]]'; then
    pass "the installer asks to close the program first"
    press "$box" Return
    wait_until 10 eval 'again=$(setup_box); [[ -n $again && $again != "$box" ]]' &&
        pass "retry while it still runs asks again" || fail "retry while the program runs did not ask again"
    # Cancel gives up and changes nothing.
    press "$(setup_box)" Escape
    wait_until 30 eval '! kill -0 "$setup" 2>/dev/null' &&
        pass "cancel ends the installer" || fail "cancel did not end the installer"
else
    fail "the installer did not ask to close the running program"
fi
wait_exit "$setup" || kill "$setup"
[[ $(install_state) == "$state" ]] || fail "the cancelled interactive installer changed the install"
# Asked again, the user closes the program and retries: the installer goes on,
# installs, and its last page starts the program it installed.
wine "$installer" >/dev/null 2>&1 &
setup=$!
if wait_until 30 eval 'box=$(setup_box); [[ -n $box ]]'; then
    click_control "$window" Button_Close
    wait_exit "$running_pid" || fail "退出 did not end the program"
    press "$box" Return
    if wait_until 30 eval 'page=$(setup_page); [[ -n $page ]]'; then
        pass "once the program has closed, retry goes on to the installer's first page"
        uninstaller_made=$(stat -c %Y "$installed/uninstall.exe")
        press "$page" Return
        # The uninstaller is written after every file; the last page follows.
        wait_until 60 eval '[[ $(stat -c %Y "$installed/uninstall.exe") != "$uninstaller_made" ]]' &&
            wait_until 60 eval '! kill -0 "$setup" 2>/dev/null ||
                { page=$(setup_page); [[ -n $page ]] && press "$page" Return; false; }' &&
            [[ $(install_state) != "$state" && -f $installed/vendarro.exe ]] &&
            pass "安装 installs and 完成 ends the installer" || fail "the installer did not install and end"
        window=$(wait_window) && pass "its last page starts the installed program" ||
            fail "the installer's last page did not start the program"
        [[ -n $window ]] && click_control "$window" Button_Close
        wait_until 20 eval '[[ -z $(windows_named "$caption") ]]' || fail "the started program did not end on 退出"
    else
        fail "after the program closed, retry did not go on"
    fi
else
    fail "the installer did not ask again while the program ran"
    click_control "$window" Button_Close
fi
wait_exit "$setup" || kill "$setup"
wine "$installer" /S >/dev/null 2>&1
status=$?
((status == 0)) && [[ -f $installed/vendarro.exe ]] && pass "once the program has closed, the same silent install succeeds" ||
    fail "the silent install after the program closed ended with $status"
timeout 60 wineserver -w

# Silent uninstall: every file and key the installer made goes.
wine "$installed/uninstall.exe" /S >/dev/null 2>&1
timeout 60 wineserver -w
# The uninstaller runs a copy of itself from the temporary folder, which Windows
# deletes at the next start; a restart of the prefix does what that start does.
wait_until 10 eval '[[ ! -e $installed ]]'
timeout 60 wineserver -w
wineboot --restart >/dev/null 2>&1
timeout 60 wineserver -w
after=$(snapshot)
# NSIS leaves the empty folder its uninstaller ran from to the system.
extra=$(comm -13 <(echo "$before") <(echo "$after") | grep -v '/Temp/~nsu[0-9]*\.tmp$')
[[ -z $extra ]] && pass "the uninstaller leaves nothing" || fail "left after uninstalling: $extra"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall key is still there" ||
    pass "the uninstall key is gone"

# The portable zip, unpacked where a user in China may put it, for a user whose
# temporary folder sits under a user name in Chinese.
portable='C:\绿色 软件\Vendarro 1.0'
portable_unix=$(winepath -u "$portable" 2>/dev/null)
mkdir -p "$work/unzipped"
unzip -q "$zip" -d "$work/unzipped" && mkdir -p "$(dirname "$portable_unix")" &&
    mv "$work/unzipped/Vendarro" "$portable_unix" || die "could not unpack $zip into $portable"
chinese_temp='C:\users\张 三\AppData\Local\Temp'
chinese_temp_unix=$(winepath -u "$chinese_temp" 2>/dev/null)
mkdir -p "$chinese_temp_unix"
for variable in TEMP TMP; do
    wine reg add 'HKCU\Environment' /v $variable /d "$chinese_temp" /f >/dev/null 2>&1 ||
        die "could not set $variable"
done
timeout 60 wineserver -w
start_program "$portable\\vendarro.exe"
window=$(wait_window)
[[ -n $window ]] && pass "the zip runs from $portable" || die "the zip showed no window from $portable"
wait_until 10 eval '[[ -n $(compgen -G "$chinese_temp_unix/vendarro-*/_.db") ]]' &&
    pass "its working copy is under $chinese_temp" || fail "no working copy under $chinese_temp"
search "$window" 显微镜
click_first_row "$window"
found=$(copy_saying "$window")
[[ $found == 题目:*显微镜* ]] && pass "search and copy from there: $found" || fail "from the zip the clipboard is '$found'"
click_control "$window" Button_Close
wait_exit "$pid" && [[ -z $(ls -A "$chinese_temp_unix") ]] && pass "退出 leaves nothing in $chinese_temp" ||
    fail "left in $chinese_temp: $(ls -A "$chinese_temp_unix")"

echo "$failures failed"
((failures == 0))
