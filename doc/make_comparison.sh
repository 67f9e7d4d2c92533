#!/bin/sh
# Makes doc/compare-bee.png: the bee of the quality bench at 120 by 40 as quibra --modern, chafa
# and timg draw it, each screen read through the bench's terminal emulator and drawn with its
# block elements exact, side by side with its SSIM. make_comparison.sh PROGRAM
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pictures" "$work/screens"
"$here/../bench/quality/make_pictures.sh" "$work/all" > /dev/null
cp "$work/all/bee.gif" "$work/pictures/"
/usr/bin/python3 "$here/../bench/quality/quality.py" --quibra "$1" --pictures "$work/pictures" --sizes 120x40 \
    --save-dir "$work/screens" --json "$work/figures.json" > /dev/null
ssim() { /usr/bin/python3 -c "import json,sys; print(next('%.3f' % v['ssim'] for v in json.load(open(sys.argv[1]))['views'] if v['viewer'] == sys.argv[2]))" "$work/figures.json" "$1"; }
# the picture's 38 lines of cells at 4 by 8 sub-pixels, without the status line or the prompt
for viewer in quibra chafa timg; do
    /usr/bin/convert "$work/screens/${viewer}_bee_120x40_screen.png" -crop 400x304+0+0 +repage "$work/$viewer.png"
done
/usr/bin/montage -label "quibra --modern  (SSIM $(ssim quibra))" "$work/quibra.png" \
    -label "chafa  ($(ssim chafa))" "$work/chafa.png" -label "timg  ($(ssim timg))" "$work/timg.png" \
    -tile 3x1 -geometry +6+4 -background '#202020' -fill white -font DejaVu-Sans -pointsize 14 -depth 8 \
    "$here/compare-bee.png"
