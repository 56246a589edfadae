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

export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The libraries the programs link: Qt and SQLite from the toolchain, the compiler's runtime.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="$(winepath -w "$qt_prefix/bin" 2>/dev/null);$(winepath -w "$runtime" 2>/dev/null);$(winepath -w /usr/x86_64-w64-mingw32/lib 2>/dev/null)"
# The offscreen platform finds fonts in one folder of its own: the host's Chinese and
# Latin faces, as Wine's windows platform would see them.
fonts=$build/wine-fonts
if [[ ! -d $fonts ]]; then
    mkdir -p "$fonts"
    for face in /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc \
        /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc \
        /usr/share/fonts/truetype/arphic/uming.ttc /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf; do
        [[ -f $face ]] && ln -sf "$face" "$fonts/"
    done
fi

# One prefix for the whole run, made by the first test that needs it. Wine passes
# no QT_ variable from this side, so the prefix's own environment carries them:
# the offscreen platform, its fonts, and no chatter from it.
(
    flock 9
    if [[ ! -f $WINEPREFIX/.vendarro-ready ]]; then
        wineboot --init >/dev/null 2>&1
        for setting in QT_QPA_PLATFORM=offscreen "QT_QPA_FONTDIR=$(winepath -w "$fonts" 2>/dev/null)" \
            "QT_LOGGING_RULES=qt.qpa.*=false"; do
            wine reg add 'HKCU\Environment' /v "${setting%%=*}" /d "${setting#*=}" /f >/dev/null 2>&1
        done
        wineserver -w
        touch "$WINEPREFIX/.vendarro-ready"
    fi
) 9>"$build/wineprefix.lock"

# Output that a Wine process writes to a pipe can get lost; a file keeps it.
log=$(mktemp "$build/wine-test-XXXXXX.txt")
trap 'rm -f "$log"' EXIT
wine "$program" "$@" -o "$(winepath -w "$log"),txt" </dev/null >/dev/null 2>&1
status=$?
cat "$log"
exit $status
