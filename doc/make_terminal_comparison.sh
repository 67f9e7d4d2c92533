#!/bin/sh
# Makes doc/compare-kitty.png: the bee of the quality bench in a real kitty of 100 by 30 cells on a
# headless X server, as quibra --modern (the terminal's own pixels), chafa and timg draw it, each
# window's screenshot side by side with its SSIM, as the fidelity bench reads them.
# make_terminal_comparison.sh PROGRAM (needs what tools/needs.sh terminals and bench-quality install)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pictures" "$work/screens"
"$here/../bench/quality/make_pictures.sh" "$work/all" > /dev/null
cp "$work/all/bee.gif" "$work/pictures/"
/usr/bin/python3 "$here/../bench/terminals/fidelity.py" --quibra "$1" --pictures "$work/pictures" --terminals kitty \
    --sizes 100x30 --save-dir "$work/screens" --json "$work/figures.json" --no-times > /dev/null
ssim() { /usr/bin/python3 -c "import json,sys; print(next('%.3f' % v['ssim'] for v in json.load(open(sys.argv[1]))['views'] if v['viewer'] == sys.argv[2]))" "$work/figures.json" "$1"; }
/usr/bin/montage -label "quibra --modern  (SSIM $(ssim quibra))" "$work/screens/quibra_kitty_bee_100x30_screen.png" \
    -label "chafa  ($(ssim chafa))" "$work/screens/chafa_kitty_bee_100x30_screen.png" \
    -label "timg  ($(ssim timg))" "$work/screens/timg_kitty_bee_100x30_screen.png" \
    -tile 3x1 -geometry 420x+6+4 -background '#202020' -fill white -font DejaVu-Sans -pointsize 14 -depth 8 \
    "$work/compare.png"
# a photo: 256 colours keep it small without a change one can see at this size
/usr/bin/convert "$work/compare.png" +dither -colors 256 "$here/compare-kitty.png"
