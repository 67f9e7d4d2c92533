#!/bin/sh
# The picture's fidelity in real terminals on a headless X server (xterm as a VT340, kitty, mlterm),
# quibra --modern beside chafa and timg, on the quality bench's pictures. run.sh BUILD_DIR
# Skips, with a line saying why, where the X server, a terminal or the pictures' sources are missing.
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
needs=$here/../../tools/needs.sh

echo "fidelity in real terminals (load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) processors)"
for tool in Xvfb xdotool import; do
    if ! command -v "$tool" > /dev/null; then
        echo "(left out: $tool is missing; tools/needs.sh --install terminals installs what it needs)"
        exit 0
    fi
done
if ! "$needs" bench-quality > "$build/fidelity-needs.txt" 2>&1; then
    cat "$build/fidelity-needs.txt"
    echo "(left out: the pictures need these; tools/needs.sh --install bench-quality installs them)"
    exit 0
fi
terminals=""
for t in xterm kitty mlterm; do
    if command -v "$t" > /dev/null; then
        terminals="${terminals:+$terminals,}$t"
    else
        echo "($t is missing, left out; tools/needs.sh --install terminals installs it)"
    fi
done
if [ -z "$terminals" ]; then
    echo "(left out: no terminal to measure in)"
    exit 0
fi
/usr/bin/python3 "$here/fidelity.py" --quibra "$build/quibra" --pictures "$build/quality-pictures" \
    --terminals "$terminals" --json "$build/fidelity.json" 2> "$build/fidelity-log.txt"
