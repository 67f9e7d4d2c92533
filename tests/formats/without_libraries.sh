#!/bin/sh
# The decoders built without any of their libraries, on a machine that has them:
# without_libraries.sh SOURCE BUILD CXX GENERATOR
#
# Configures a fresh build folder with both turned off, checks that configuring says so,
# builds the formats library alone, and decodes a PNG and a JPEG fixture with a small
# program linked to it: each must be refused, naming the format that was left out. Then the
# program itself builds there: it still shows a GIF, and a PNG or a JPEG file gets one line
# that names the format it was built without (under --formats, and in the hint without it).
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

# (built without optimisation: this build is only run on a few small files)
cmake -S "$source" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DQUIBRA_WITHOUT_PNG=ON -DQUIBRA_WITHOUT_JPEG=ON -DQUIBRA_WITHOUT_WEBP=ON -DQUIBRA_WITHOUT_AVIF=ON \
    -DQUIBRA_WITHOUT_HEIF=ON -DQUIBRA_WITHOUT_JXL=ON -DQUIBRA_WITHOUT_TIFF=ON > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; fail "configuring failed"; }
grep -q 'quibra: built without libpng.*PNG files will not be read' "$build/configure.log" || fail "configuring did not say PNG was left out"
grep -q 'quibra: built without libjpeg.*JPEG files will not be read' "$build/configure.log" || fail "configuring did not say JPEG was left out"
for format in WEBP AVIF HEIF JXL TIFF; do
    grep -q "quibra: built without lib.* (QUIBRA_WITHOUT_$format), $format files will not be read" "$build/configure.log" ||
        fail "configuring did not say $format was left out"
done

cmake --build "$build" --target quibra_formats > "$build/build.log" 2>&1 || { cat "$build/build.log"; fail "building failed"; }
library=$(find "$build" -name libquibra_formats.a | head -n 1)
[ -n "$library" ] || fail "no libquibra_formats.a"
if nm -u "$library" | grep -E ' (png|jpeg)_' > "$build/undefined.txt"; then
    cat "$build/undefined.txt"
    fail "the library still calls libpng or libjpeg"
fi

"$cxx" -std=c++20 -I "$source/src" "$source/tests/formats/decode_probe.cpp" "$library" -o "$build/decode_probe"
status=0
png=$("$build/decode_probe" "$source/tests/formats/data/rgba8.png") || status=$?
[ "$status" -eq 1 ] && [ "$png" = "refused: this quibra was built without PNG support" ] || fail "PNG gave status $status: $png"
status=0
jpeg=$("$build/decode_probe" "$source/tests/formats/data/baseline.jpg") || status=$?
[ "$status" -eq 1 ] && [ "$jpeg" = "refused: this quibra was built without JPEG support" ] || fail "JPEG gave status $status: $jpeg"
echo "$png"
echo "$jpeg"
status=0
webp=$("$build/decode_probe" "$source/tests/formats/data/lossless.webp") || status=$?
[ "$status" -eq 1 ] && [ "$webp" = "refused: this quibra was built without WebP support" ] || fail "WebP gave status $status: $webp"
echo "$webp"

cmake --build "$build" --target quibra > "$build/build-program.log" 2>&1 ||
    { cat "$build/build-program.log"; fail "building the program failed"; }
program=$build/quibra
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/tests/formats/data/rgba8.png" "$work/a.png"
cp "$source/tests/formats/data/baseline.jpg" "$work/b.jpg"
cp "$source/tests/data/two.gif" "$work/two.gif"
cd "$work"
out=$(printf 'q\n' | "$program" --formats two.gif) || fail "a GIF gave status $?: $out"
[ "$(printf '%s\n' "$out" | tail -n 1)" = "Quibra19 (vi)ew (fF)ocus (zZ)oom (c)opy (l,r,u,d)=PAN (q)uit (h)elp: End of GIF session" ] ||
    fail "a GIF was not shown: $out"
# name, options, standard output, standard error
check() {
    status=0
    "$program" $2 "$1" > out 2> err || status=$?
    [ "$status" -eq 1 ] && [ "$(cat out)" = "$3" ] && [ "$(cat err)" = "$4" ] ||
        fail "quibra $2 $1 gave status $status, output '$(cat out)', error '$(cat err)'"
}
check a.png --formats "" "quibra: a.png: this quibra was built without PNG support"
check b.jpg --modern "" "quibra: b.jpg: this quibra was built without JPEG support"
check a.png "" "Not an 87a GIF file..." "quibra: a.png is a PNG picture, not a GIF: this quibra was built without PNG support"
cp "$source/tests/formats/data/lossless.jxl" "$work/c.jxl"
check c.jxl --formats "" "quibra: c.jxl: this quibra was built without JPEG XL support"
echo "the program: a GIF shown, a PNG, a JPEG and a JPEG XL file named as left out"
