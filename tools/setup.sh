# Shared by ./run, ./test, ./bench and ./package: installs missing Debian packages, then
# configures and builds one CMake preset. Meant to be sourced.

# Build, run and test needs, all from Debian's packages. The program and builddb, which
# writes the databases at build time, link libsqlite3; OpenCC with its tables only
# serves builddb.
VENDARRO_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libsqlite3-dev qt6-translations-l10n libgl-dev
    fonts-arphic-uming unicode-data bzip2 libopencc-dev libopencc-data
)
# x11-utils and x11-xserver-utils read the caption and set a scaled desktop's
# Xft.dpi; fonts-noto-cjk adds the Song list's other faces the layout is checked in;
# clang and its runtime libraries build the fuzzer of the collection reader.
VENDARRO_TEST_PACKAGES=(xvfb xauth xdotool x11-utils x11-xserver-utils sqlite3 libbenchmark-dev
    desktop-file-utils appstream dpkg-dev file fonts-noto-cjk clang libclang-rt-14-dev)
VENDARRO_BENCH_PACKAGES=(libbenchmark-dev)
# The Windows build: Debian's cross compiler (posix threads), the tools that build Qt
# and SQLite from Debian's sources (dpkg-source, tcl), NSIS and zip for the downloads;
# and for its tests Wine, on a virtual display with a window manager, and wrestool.
VENDARRO_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
    dpkg-dev tcl nsis zip)
VENDARRO_WINDOWS_TEST_PACKAGES=(wine xvfb xauth openbox wmctrl xdotool xclip x11-utils icoutils unzip)
# dpkg-shlibdeps (dpkg-dev) finds the package's library needs; it relies on file.
VENDARRO_PACKAGE_PACKAGES=(dpkg-dev file)

ensure_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    if [[ $(id -u) -ne 0 ]]; then
        echo "Vendarro needs these Debian packages first:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The supplied collection beside the project is embedded whenever it is there;
# otherwise the build embeds the starter collection.
collection_option() {
    local supplied
    supplied="$(cd .. && pwd)/shared/data/xiehouyu.json"
    if [[ -f $supplied ]]; then
        echo "-DVENDARRO_COLLECTION=$supplied"
    else
        echo "-DVENDARRO_COLLECTION="
    fi
}

build_preset() {
    local preset=$1
    cmake --preset "$preset" "$(collection_option)" >/dev/null
    cmake --build --preset "$preset"
}

# The cross toolchain (built once into the cache) and the host's build-time tools,
# ready for the windows presets.
prepare_windows() {
    local prefix
    prefix=$(tools/windows/toolchain.sh | tail -1)
    export VENDARRO_WINDOWS_PREFIX=$prefix
    cmake --preset host-tools >/dev/null
    cmake --build --preset host-tools >/dev/null
}
