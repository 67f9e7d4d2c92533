#!/bin/sh
# The grid of thumbnails on a folder of 1000 JPEG photos of 4000 x 3000, in a pseudo-terminal of
# 160 x 48 on 4 processors: the time to the first screen of thumbnails, to the whole folder read,
# and to each move of the selection's redraw, its peak memory, beside decoding every photo in
# full, and timg's grid of the first screen's photos (GRID_CPUS picks the 4 processors, else the 4 most idle). grid.sh BUILD_DIR
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
IM=/usr/bin/convert
[ -x "$IM" ] || IM=convert
made=$build/inputs/grid-made
folder=$build/inputs/grid-photos
# Eight photos made once (plasma, quality 90), then 1000 names linked to them: each name is
# read and decoded as a file of its own.
if [ ! -f "$folder/photo0999.jpg" ]; then
    mkdir -p "$made" "$folder"
    for k in 0 1 2 3 4 5 6 7; do
        [ -f "$made/made$k.jpg" ] || "$IM" -size 4000x3000 -seed "$((k + 1))" plasma:fractal -quality 90 "$made/made$k.jpg"
    done
    k=0
    while [ $k -lt 1000 ]; do
        ln -f "$made/made$((k % 8)).jpg" "$folder/photo$(printf %04d $k).jpg"
        k=$((k + 1))
    done
fi
if ! /usr/bin/python3 -c "import pyte" 2> /dev/null; then
    echo "(the grid bench is left out: it reads the screen through Debian's python3-pyte)"
    exit 0
fi
/usr/bin/python3 "$here/grid_bench.py" "$build/quibra" "$build/bench/bench_peak" "$build/bench/bench_grid" "$folder"
