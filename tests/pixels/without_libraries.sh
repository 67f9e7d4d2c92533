#!/bin/sh
# The pixel encoders built without libpng and zlib, on a machine that has them:
# without_libraries.sh SOURCE BUILD CXX GENERATOR
#
# Configures a fresh build folder with libpng turned off and zlib not looked for, checks that
# configuring says what was left out, builds the library alone (it must call neither), and a
# probe linked to it: iTerm2's pictures are not built, and kitty's go uncompressed, their
# base64 the very pixels.
set -eu
source=$1
build=$2
cxx=$3
generator=$4
rm -rf "$build"
mkdir -p "$build"
fail() {
    echo "without libraries: $*" >&2
    exit 1
}

cmake -S "$source" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DQUIBRA_WITHOUT_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; fail "configuring failed"; }
grep -q "quibra: without libpng, iTerm2's pictures will not be drawn" "$build/configure.log" || fail "configuring did not say iTerm2 was left out"
grep -q "quibra: zlib not found, kitty's pictures will be sent uncompressed" "$build/configure.log" || fail "configuring did not say zlib was left out"

cmake --build "$build" --target quibra_pixels > "$build/build.log" 2>&1 || { cat "$build/build.log"; fail "building failed"; }
library=$(find "$build" -name libquibra_pixels.a | head -n 1)
[ -n "$library" ] || fail "no libquibra_pixels.a"
if nm -u "$library" | grep -E ' (png_|compress|deflate)' > "$build/undefined.txt"; then
    cat "$build/undefined.txt"
    fail "the library still calls libpng or zlib"
fi

"$cxx" -std=c++20 -DQUIBRA_PIXELS_ITERM=0 -I "$source/src" "$source/tests/pixels/probe.cpp" "$library" -o "$build/probe"
# two pixels, one transparent: RGBA
printf '\001\002\003\377\004\005\006\000' > "$build/two.rgba"
status=0
"$build/probe" iterm 2 1 "$build/two.rgba" > /dev/null 2>&1 || status=$?
[ "$status" -eq 77 ] || fail "iterm gave status $status, not 77"
out=$("$build/probe" kitty 2 1 "$build/two.rgba" | od -An -c | tr -d ' \n')
# ESC _ G, the keys without o=z, and base64 of 01 02 03 ff 04 05 06 00: AQID/wQFBgA=
expected='033_Ga=t,f=32,s=2,v=1,i=7,q=2,m=0;AQID/wQFBgA=033\'
[ "$out" = "$expected" ] || fail "kitty wrote $out, not $expected"
echo "without libraries: iTerm2 left out, kitty uncompressed"
