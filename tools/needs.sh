#!/bin/sh
# What a make target needs from the system: needs.sh [--install] [--optional] TARGET...
#
# TARGET is run, formats, test, sanitize, fuzz, deb, bench-quality or terminals (real terminals on a
# virtual X screen, and what drives and photographs them). Whatever is missing is named by its
# Debian package. With --install, as root on a machine with apt-get, the missing packages are
# installed (one apt-get update, then one install, without questions); otherwise the script
# prints the apt-get install line to run and fails. With --optional, what cannot be installed
# is only named, and the script succeeds: the build goes on without it (formats: the program
# then reads GIF files alone, and configuring says which formats it left out).
set -eu

install=no
optional=no
while :; do
    case "${1:-}" in
        --install) install=yes ;;
        --optional) optional=yes ;;
        *) break ;;
    esac
    shift
done

have() { command -v "$1" > /dev/null 2>&1; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q ' ok installed$'; }

compiler() {
    if [ -n "${CXX:-}" ]; then have "${CXX%% *}"; else have c++ || have g++ || have clang++; fi
}

# A module that Debian's own Python 3 imports (another python3 may come first on PATH).
python_module() {
    [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import $1" > /dev/null 2>&1
}

# A library's header where the compiler looks for it.
header() {
    [ -f "/usr/include/$1" ] || [ -f "/usr/local/include/$1" ]
}

# A library that pkg-config knows (the formats opened at run time are found through it).
module() {
    have pkg-config && pkg-config --exists "$1"
}

gtest() {
    installed libgtest-dev || [ -f /usr/include/gtest/gtest.h ] || [ -f /usr/local/include/gtest/gtest.h ]
}

# libFuzzer and the sanitizers' runtime come with clang's runtime package, not with clang.
fuzzer_runtime() {
    have clang++ || return 1
    dir=$(mktemp -d)
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' > "$dir/f.cpp"
    ok=0
    clang++ -fsanitize=fuzzer,address,undefined "$dir/f.cpp" -o "$dir/f" > /dev/null 2>&1 || ok=1
    rm -rf "$dir"
    return $ok
}

# The runtime package goes with clang's major version: the one installed, or the one apt-get
# would install, or Debian 12's.
clang_runtime_package() {
    version=""
    if have clang++; then
        version=$(clang++ --version | sed -n '1s/.*clang version \([0-9]*\).*/\1/p')
    elif have apt-cache; then
        version=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9]*\)$/\1/p' | head -n 1)
    fi
    echo "libclang-rt-${version:-14}-dev"
}

missing=""
need() {  # PACKAGE CHECK [ARGUMENT...]
    package=$1
    shift
    "$@" && return 0
    case " $missing " in
        *" $package "*) ;;
        *) missing="${missing:+$missing }$package" ;;
    esac
}

check() {
    for target in "$@"; do
        case $target in
            run)
                need cmake have cmake
                need g++ compiler ;;
            formats)
                # (CMake's finders for libpng and libjpeg look for the files themselves: no pkg-config)
                need libpng-dev header png.h
                need libjpeg62-turbo-dev header jpeglib.h
                need pkg-config have pkg-config
                need libwebp-dev module libwebpdemux
                need libavif-dev module libavif
                need libheif-dev module libheif
                need libjxl-dev module libjxl
                need libtiff-dev module libtiff-4 ;;
            test)
                check run formats sanitize fuzz deb
                need libgtest-dev gtest
                need python3 have python3
                need mandoc have mandoc
                need lintian have lintian
                # the quality bench's own tests, in Debian's Python 3
                need python3-numpy python_module numpy
                need python3-pil python_module PIL
                need python3-pyte python_module pyte
                need fonts-dejavu-core installed fonts-dejavu-core
                # decoders of the pixel encoders' output, independent of them
                need libsixel-bin have sixel2png
                need imagemagick have /usr/bin/convert
                # the multiplexers whose passthrough the pixel encoders write
                need tmux have tmux
                need screen have screen ;;
            terminals)
                need xvfb have Xvfb
                need xterm have xterm
                need kitty have kitty
                need mlterm have mlterm
                need xdotool have xdotool
                need x11-apps have xwd
                need imagemagick have /usr/bin/import
                need python3-numpy python_module numpy
                need python3-pil python_module PIL
                need fonts-dejavu-core installed fonts-dejavu-core ;;
            sanitize)
                check run ;;
            fuzz)
                check formats
                need cmake have cmake
                need clang have clang++
                need "$(clang_runtime_package)" fuzzer_runtime ;;
            deb)
                check run
                need dpkg-dev have dpkg-shlibdeps
                need file have file ;;
            bench-quality)
                check run
                need imagemagick have /usr/bin/convert
                need python3-pyte python_module pyte
                need python3-numpy python_module numpy
                need python3-pil python_module PIL
                need fonts-dejavu-core installed fonts-dejavu-core
                need palapeli-data installed palapeli-data
                need mate-backgrounds installed mate-backgrounds
                need chafa have chafa
                need timg have timg ;;
            *)
                echo "needs.sh: no such target: $target" >&2
                exit 2 ;;
        esac
    done
}

check "$@"
[ -n "$missing" ] || exit 0

if [ $install = yes ] && [ "$(id -u)" = 0 ] && have apt-get; then
    echo "installing from Debian's packages: $missing"
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    export DEBIAN_FRONTEND=noninteractive
    # shellcheck disable=SC2086 # one word a package
    if ! { apt-get -q -o DPkg::Lock::Timeout=300 update &&
           apt-get -q -y -o DPkg::Lock::Timeout=300 install --no-install-recommends $missing; } > "$log" 2>&1; then
        cat "$log"
        echo "apt-get could not install: $missing" >&2
        [ $optional = yes ] && exit 0
        exit 1
    fi
    wanted=$missing
    missing=""
    check "$@"
    if [ -n "$missing" ]; then
        echo "still missing after installing $wanted: $missing" >&2
        exit 1
    fi
    exit 0
fi

if [ $optional = yes ]; then
    echo "building without $missing; as root, run:" >&2
    echo "    apt-get install $missing" >&2
    exit 0
fi
echo "make $* needs these Debian packages: $missing" >&2
echo "as root, run:" >&2
echo "    apt-get install $missing" >&2
exit 1
