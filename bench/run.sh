#!/bin/sh
# The benchmarks: decoders on the pictures of make_inputs.sh (in memory, then the whole program
# on each file), then whole processes, the time to the first frame of a long animation, the
# pixel encoders, then the picture quality of quibra --modern beside its peers, in a terminal
# emulator and in real terminals. run.sh BUILD_DIR
# With BENCH_BASELINE=<commit> in the environment, the program of that commit is built too, and
# the whole-process times of both are printed side by side.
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
pictures="photo flat noise interlaced lines screen photo320 photo64"
inputs=""
for f in $pictures; do
    out=$(printf 'q\n' | "$build/quibra" "$build/inputs/$f.gif")
    echo "$out" | grep -q 'End of GIF session' || { echo "$f.gif does not decode"; exit 1; }
    echo "$out" | grep -q 'OutCount' && { echo "$f.gif is refused"; exit 1; }
    inputs="$inputs $build/inputs/$f.gif"
done

baseline=""
if [ -n "${BENCH_BASELINE:-}" ]; then
    rm -rf "$build/baseline"
    mkdir -p "$build/baseline/src"
    (cd "$here/.." && git archive "$BENCH_BASELINE") | tar -x -C "$build/baseline/src"
    cmake -S "$build/baseline/src" -B "$build/baseline/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
    cmake --build "$build/baseline/build" -j "$(nproc)" --target quibra > /dev/null
    baseline="--baseline $BENCH_BASELINE=$build/baseline/build/quibra"
fi
echo
# shellcheck disable=SC2086 # the lists are meant to split into words
"$build/bench/bench_decoders" $inputs
echo
"$build/bench/bench_view"
echo
# shellcheck disable=SC2086
python3 "$here/whole_process.py" "$build/quibra" "$build/bench/bench_peak" $baseline $inputs
echo
"$here/gif89a.sh" "$build"
echo
"$here/formats.sh" "$build"
echo
"$build/bench/bench_animation"
echo
# shellcheck disable=SC2086
python3 "$here/first_frame.py" "$build/quibra" "$build/inputs" $baseline
echo
"$here/grid.sh" "$build"
echo
echo "the peak memory of a whole animation played in order and stepped back through"
"$build/bench/bench_animation_walk" 1000 1920 1080 64
"$build/bench/bench_animation_walk" 500 640 480 0
echo
"$here/pixels/run.sh" "$build"
echo
echo "picture quality (load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors)"
if "$here/../tools/needs.sh" bench-quality > "$build/quality-needs.txt" 2>&1; then
    /usr/bin/python3 "$here/quality/quality.py" --quibra "$build/quibra" --pictures "$build/quality-pictures"
else
    cat "$build/quality-needs.txt"
    echo "(the quality bench is left out; tools/needs.sh --install bench-quality installs what it needs)"
fi
echo
"$here/terminals/run.sh" "$build"
