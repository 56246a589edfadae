#!/usr/bin/env bash
# Runs one cross-built Windows program under Wine, headless, in the build's own Wine
# prefix, and passes on its output and exit status. CTest puts it before every test
# program of a Windows build.
#   run-under-wine.sh PROGRAM [ARGUMENTS...]
set -uo pipefail
program=$1
shift
build=$(cd "$(dirname "$program")" && while [[ ! -f CMakeCache.txt && $PWD != / ]]; do cd ..; done && pwd)
qt_prefix=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$build/CMakeCache.txt")
die() {
    echo "run-under-wine: $*" >&2
    exit 1
}

# Wine's errors stay on: a program Wine cannot open or link ends with 53, and under
# -all says nothing of why. They reach the output only when a test fails.
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all,err+all WINEDLLOVERRIDES="mscoree,mshtml="
# One prefix and one font folder for the whole run, made by the first test that
# needs them while the tests started beside it wait. Wine passes no QT_ variable
# from this side, so the prefix's own environment carries them: the offscreen
# platform, its fonts, and no chatter from it. Windows are made by Wine's null
# driver, so a suite on Windows' own platform needs no display either.
# A prefix that failed to come up is never marked ready: the next test tries again.
fonts=$build/wine-fonts
(
    flock 9
    # The offscreen platform finds fonts in one folder of its own: the faces the Song
    # list and Qt's fallbacks would find on a Windows desktop, as the host's font
    # configuration names them (Wine's windows platform sees the host's faces itself).
    if [[ ! -d $fonts ]]; then
        rm -rf "$fonts.tmp"
        mkdir -p "$fonts.tmp"
        for face in 'Noto Serif CJK SC' 'Noto Serif CJK SC:bold' 'Noto Sans CJK SC' 'Noto Sans CJK SC:bold' \
            'AR PL UMing CN' 'DejaVu Sans' 'DejaVu Sans:bold'; do
            file=$(fc-match -f '%{file}' "$face")
            [[ -f $file ]] && ln -sf "$file" "$fonts.tmp/"
        done
        mv "$fonts.tmp" "$fonts"
    fi
    if [[ ! -f $WINEPREFIX/.vendarro-ready ]]; then
        wineboot --init >"$build/wineboot.log" 2>&1 ||
            die "wineboot --init failed for $WINEPREFIX (see $build/wineboot.log)"
        set_value() {
            wine reg add "$1" /v "$2" /d "$3" /f >/dev/null 2>&1 || die "could not set $2 in $1 of $WINEPREFIX"
        }
        set_value 'HKCU\Environment' QT_QPA_PLATFORM offscreen
        set_value 'HKCU\Environment' QT_QPA_FONTDIR "$(winepath -w "$fonts" 2>/dev/null)"
        set_value 'HKCU\Environment' QT_LOGGING_RULES 'qt.qpa.*=false'
        set_value 'HKCU\Software\Wine\Drivers' Graphics null
        wineserver -w
        touch "$WINEPREFIX/.vendarro-ready"
    fi
) 9>"$build/wineprefix.lock" || exit 1

# The libraries the programs link: Qt and SQLite from the toolchain, and the
# compiler's runtime wherever the compiler says it keeps each part. Named by Wine
# only once the prefix is ready: winepath racing the prefix's making named nothing,
# and the test could not start (53, without a word).
folders=("$qt_prefix/bin")
for library in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    path=$(x86_64-w64-mingw32-g++-posix -print-file-name=$library)
    [[ -f $path ]] || die "the compiler has no $library"
    folders+=("$(dirname "$(realpath "$path")")")
done
WINEPATH=
for folder in $(printf '%s\n' "${folders[@]}" | sort -u); do
    windows_folder=$(winepath -w "$folder" 2>/dev/null)
    [[ -n $windows_folder ]] || die "Wine gave no name for $folder"
    WINEPATH+="$windows_folder;"
done
export WINEPATH

# Output that a Wine process writes to a pipe can get lost; a file keeps it.
log=$(mktemp "$build/wine-test-XXXXXX.txt")
errors=$(mktemp "$build/wine-errors-XXXXXX.txt")
trap 'rm -f "$log" "$errors"' EXIT
run() {
    : >"$log"
    wine "$program" "$@" -o "$(winepath -w "$log"),txt" </dev/null >/dev/null 2>"$errors"
}
run "$@"
status=$?
# Wine has once failed to start a test at all (53, no log, about a second in); a
# program that never started is started once more, and says so.
if ((status == 53)) && [[ ! -s $log ]]; then
    echo "run-under-wine: Wine did not start $(basename "$program") (53); starting it again. Wine said:"
    cat "$errors"
    run "$@"
    status=$?
fi
cat "$log"
# A program that ends before its log is written leaves only what Wine said.
((status == 0)) || { echo "run-under-wine: $(basename "$program") ended with $status"; cat "$errors"; }
exit $status
