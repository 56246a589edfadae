#!/usr/bin/env bash
# Under a virtual display: the staged menu entry's command starts the staged
# program, its icon is in the theme, and the window's class is the one the entry
# names in StartupWMClass, so the desktop ties the window to the entry.
set -euo pipefail
stage=$1

entry=$stage/usr/share/applications/vendarro.desktop
key() { sed -n "s/^$1=//p" "$entry"; }
fail() { echo "FAIL: $*"; exit 1; }

icon=$(key Icon)
compgen -G "$stage/usr/share/icons/hicolor/*/apps/$icon.*" >/dev/null ||
    fail "no image for Icon=$icon in the staged hicolor theme"

export PATH=$stage/usr/bin:$PATH
read -ra command <<<"$(key Exec)"
[[ $(command -v "${command[0]}") == "$stage/usr/bin/vendarro" ]] ||
    fail "Exec=${command[*]} does not start the installed program"

source "$(dirname "$0")/../e2e/private_run.sh"
start_private_run "${command[@]}"

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
[[ -n $window ]] || fail "the window never showed"
# WM_CLASS(STRING) = "instance", "class"; the desktop matches the class.
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
wanted=$(key StartupWMClass)
[[ -n $class && $class == "$wanted" ]] || fail "window class '$class', StartupWMClass '$wanted'"
echo "PASS: Exec starts the program; class $class; icon $icon"
