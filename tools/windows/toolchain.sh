#!/usr/bin/env bash
# Prepares the Windows cross toolchain: SQLite as one sqlite3.dll and a minimal Qt,
# both built from Debian's own source packages with Debian's mingw-w64 compiler.
# Builds once into a cache outside the clone, keyed by the versions, the configure
# line and the patches; an interrupted run resumes where it stopped.
# Prints the prefix (the folder holding bin/, lib/, plugins/) as its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

QT_SOURCE_VERSION=6.4.2+dfsg-10
SQLITE_SOURCE_VERSION=3.40.1-2+deb12u2
TRIPLET=x86_64-w64-mingw32
TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake"
PATCHES_DIR="$root/tools/windows/patches"

# A Qt with what the program and its tests use and nothing else: Core, Gui, Widgets
# and Qt Test; the windows and offscreen platforms and the native style. Freetype
# stays (bundled): the offscreen platform plugin, which the tests run on, needs it.
# A fresh machine builds all of it, so what nothing loads is left out, not just
# left unshipped.
QT_FEATURES=(
    -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF -DFEATURE_androiddeployqt=OFF
    -DFEATURE_windeployqt=OFF -DFEATURE_qmake=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_png=OFF -DFEATURE_system_doubleconversion=OFF
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF
    -DFEATURE_fontconfig=OFF -DFEATURE_pkg_config=OFF
    # Compiled for size: a sixth less compile time than -O2, and smaller DLLs to ship.
    -DFEATURE_optimize_size=ON
    # Chinese needs no shaping beyond what the font engines do themselves; HarfBuzz
    # alone was a twelfth of the build.
    -DINPUT_harfbuzz=no
    # Widgets paint in software: no OpenGL, and with it no Qt OpenGL, no OpenGL
    # widgets, no GL in the platform plugin. Given as configure's own choice, so
    # that dynamic GL goes with it (forcing the feature alone leaves that on).
    -DINPUT_opengl=no
    # Direct2D stays, as the DirectWrite font engine is built only with it; 1.1 only
    # adds the Direct2D platform plugin, a second build of the windows one.
    -DFEATURE_direct2d1_1=OFF
    # Images are decoded at build time; PNG stays for Qt's own icons and cursors.
    -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_jpeg=OFF
    # Document formats and models the program never reads or writes.
    -DFEATURE_pdf=OFF -DFEATURE_textodfwriter=OFF -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF -DFEATURE_mimetype=OFF -DFEATURE_xmlstream=OFF
    -DFEATURE_sortfilterproxymodel=OFF -DFEATURE_filesystemmodel=OFF -DFEATURE_undocommand=OFF
    -DFEATURE_systemtrayicon=OFF
    # What the window is made of, asked for by name: a feature switched off below
    # that these need then fails the configure rather than dropping them.
    -DFEATURE_slider=ON -DFEATURE_scrollbar=ON -DFEATURE_scrollarea=ON -DFEATURE_itemviews=ON
    -DFEATURE_tableview=ON -DFEATURE_textedit=ON
    # Widgets and dialogs no window of the program shows. Kept: what its forms,
    # message boxes and menus are made of, the Fusion style the offscreen tests
    # draw with, style sheets, accessibility, tool tips and the size grip; and the
    # spin box, tree and list views, which the native style uses without asking (its one
    # unguarded include of the input dialog is patched).
    -DFEATURE_graphicsview=OFF -DFEATURE_mdiarea=OFF -DFEATURE_calendarwidget=OFF
    -DFEATURE_datetimeedit=OFF -DFEATURE_filedialog=OFF -DFEATURE_colordialog=OFF
    -DFEATURE_fontdialog=OFF -DFEATURE_wizard=OFF
    -DFEATURE_progressdialog=OFF -DFEATURE_errormessage=OFF -DFEATURE_columnview=OFF
    -DFEATURE_undoview=OFF -DFEATURE_treewidget=OFF -DFEATURE_listwidget=OFF
    -DFEATURE_tablewidget=OFF
    -DFEATURE_combobox=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_completer=OFF
    -DFEATURE_spinbox=ON -DFEATURE_treeview=ON -DFEATURE_listview=ON -DFEATURE_dial=OFF -DFEATURE_lcdnumber=OFF
    -DFEATURE_keysequenceedit=OFF -DFEATURE_splashscreen=OFF -DFEATURE_commandlinkbutton=OFF
    -DFEATURE_toolbox=OFF -DFEATURE_datawidgetmapper=OFF -DFEATURE_textbrowser=OFF
    -DFEATURE_formlayout=OFF
)

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/vendarro
key=$({
    echo "$QT_SOURCE_VERSION $SQLITE_SOURCE_VERSION $TRIPLET"
    $TRIPLET-g++-posix --version | head -1
    echo "${QT_FEATURES[*]}"
    cat "$TOOLCHAIN_FILE"
    cat "$PATCHES_DIR"/*.patch 2>/dev/null || true
} | sha256sum | cut -c1-12)
cache="$cache_root/windows-$key"
prefix="$cache/prefix"
mkdir -p "$cache"

step() { echo "== toolchain: $*" >&2; }

# The licence texts a distribution of the program carries beside these libraries, and
# Qt's own Chinese texts where this Qt looks for them (a translation is data, the
# same on every system), so that programs run from the prefix speak as shipped.
add_data() {
    mkdir -p "$prefix/licenses" "$prefix/translations"
    cp "$(qmake6 -query QT_INSTALL_TRANSLATIONS)/qtbase_zh_CN.qm" "$prefix/translations/"
    cp "$cache/src/qt6-base/LICENSES/LGPL-3.0-only.txt" "$cache/src/qt6-base/LICENSES/GPL-3.0-only.txt" \
        "$prefix/licenses/"
    cp "$cache/src/sqlite3/LICENSE.md" "$prefix/licenses/SQLite.md"
}

if [[ -f $cache/done ]]; then
    [[ -f $prefix/translations/qtbase_zh_CN.qm ]] || add_data
    echo "$prefix"
    exit 0
fi

# Sources come from Debian's own archive, through a list of our own, so the
# machine's apt set-up never changes.
fetch_sources() {
    local apt_dir="$cache/apt"
    mkdir -p "$apt_dir/lists/partial" "$cache/src"
    cat >"$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
LIST
    local apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=-"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
    # As root apt hands downloads to its own user, which cannot write into our cache.
    [[ $(id -u) -ne 0 ]] || apt_options+=(-o "APT::Sandbox::User=root")
    if [[ ! -f $cache/src/.fetched ]]; then
        step "fetching qt6-base $QT_SOURCE_VERSION and sqlite3 $SQLITE_SOURCE_VERSION from Debian"
        apt-get "${apt_options[@]}" -qq update
        (cd "$cache/src" && apt-get "${apt_options[@]}" -qq source --download-only \
            "qt6-base=$QT_SOURCE_VERSION" "sqlite3=$SQLITE_SOURCE_VERSION")
        touch "$cache/src/.fetched"
    fi
    if [[ ! -d $cache/src/qt6-base ]]; then
        step "unpacking qt6-base"
        rm -rf "$cache/src/qt6-base.tmp"
        dpkg-source --no-check -x "$cache"/src/qt6-base_*.dsc "$cache/src/qt6-base.tmp" >/dev/null
        for patch in "$PATCHES_DIR"/*.patch; do
            [[ -f $patch ]] || continue
            step "applying $(basename "$patch")"
            patch -d "$cache/src/qt6-base.tmp" -p1 --quiet <"$patch"
        done
        mv "$cache/src/qt6-base.tmp" "$cache/src/qt6-base"
    fi
    if [[ ! -d $cache/src/sqlite3 ]]; then
        step "unpacking sqlite3"
        rm -rf "$cache/src/sqlite3.tmp"
        dpkg-source --no-check -x "$cache"/src/sqlite3_*.dsc "$cache/src/sqlite3.tmp" >/dev/null
        mv "$cache/src/sqlite3.tmp" "$cache/src/sqlite3"
    fi
}

# SQLite's own cross configure runs a tool it cross-built, so the amalgamation is
# made on the host and compiled into the DLL with one call.
build_sqlite() {
    [[ -f $prefix/bin/sqlite3.dll ]] && return
    step "building sqlite3.dll"
    local work="$cache/sqlite-build"
    rm -rf "$work"
    mkdir -p "$work" "$prefix/bin" "$prefix/lib" "$prefix/include"
    (cd "$work" && "$cache/src/sqlite3/configure" --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
    $TRIPLET-gcc-posix -O2 -shared -DSQLITE_API='__declspec(dllexport)' \
        -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_RTREE \
        -DSQLITE_THREADSAFE=1 -o "$work/sqlite3.dll" "$work/sqlite3.c" \
        -Wl,--out-implib,"$work/libsqlite3.dll.a"
    $TRIPLET-strip --strip-unneeded "$work/sqlite3.dll"
    cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$prefix/include/"
    cp "$work/libsqlite3.dll.a" "$prefix/lib/"
    cp "$work/sqlite3.dll" "$prefix/bin/sqlite3.dll"
}

build_qt() {
    local build="$cache/qt-build"
    mkdir -p "$build"
    if [[ ! -f $build/build.ninja ]]; then
        step "configuring Qt"
        cmake -S "$cache/src/qt6-base" -B "$build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
            -DQT_HOST_PATH="$(qmake6 -query QT_HOST_PREFIX)" \
            -DQT_HOST_PATH_CMAKE_DIR="$(qmake6 -query QT_HOST_LIBS)/cmake" \
            -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
            -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
            "${QT_FEATURES[@]}" >"$cache/qt-configure.log" 2>&1 ||
            {
                tail -40 "$cache/qt-configure.log" >&2
                rm -f "$build/build.ninja"
                exit 1
            }
    fi
    step "building Qt (about 850 steps; resumes if interrupted)"
    # Ninja's own [done/total] counter is the progress shown.
    cmake --build "$build" --parallel "${VENDARRO_JOBS:-$(nproc)}"
    step "installing Qt into the cache"
    cmake --install "$build" >/dev/null
}

fetch_sources
build_sqlite
build_qt
add_data
touch "$cache/done"
step "ready: $prefix"
echo "$prefix"
