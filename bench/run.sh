#!/bin/sh
# The benchmarks: decoders on four 16-megapixel pictures, then whole processes. run.sh BUILD_DIR
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)

missing=""
[ -x /usr/bin/convert ] || command -v convert > /dev/null || missing="$missing imagemagick"
command -v chafa > /dev/null || missing="$missing chafa"
command -v img2txt > /dev/null || missing="$missing caca-utils"
[ -f /usr/include/gif_lib.h ] || missing="$missing libgif-dev"
[ -f /usr/include/stb/stb_image.h ] || missing="$missing libstb-dev"
if [ -n "$missing" ]; then
    echo "make bench needs these Debian packages:$missing"
    echo "    apt-get install$missing"
    exit 1
fi

cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUIBRA_BENCH=ON -DBUILD_TESTING=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" > /dev/null
echo "making the pictures (once) in $build/inputs"
"$here/make_inputs.sh" "$build/inputs"
for f in photo flat noise interlaced; do
    printf 'q\n' | "$build/quibra" "$build/inputs/$f.gif" | grep -q 'End of GIF session' || { echo "$f.gif does not decode"; exit 1; }
done
printf 'q\n' | "$build/quibra" "$build/inputs/flat.gif" | grep -q 'OutCount' && { echo "flat.gif is refused"; exit 1; }
echo
"$build/bench/bench_decoders" "$build/inputs/photo.gif" "$build/inputs/flat.gif" "$build/inputs/noise.gif" \
    "$build/inputs/interlaced.gif"
echo
"$build/bench/bench_view"
echo
python3 "$here/whole_process.py" "$build/quibra" "$build/bench/bench_peak" "$build/inputs/photo.gif"
