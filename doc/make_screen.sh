#!/bin/sh
# Makes doc/modern-blocks.png: quibra --modern on a picture in an 80 by 24 terminal (tmux) with
# 24-bit colour and a UTF-8 locale, focus mode, the screen captured with its colours and drawn
# by ImageMagick. make_screen.sh PROGRAM [PICTURE]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
picture=${2:-$here/../tests/data/photo640.gif}
server=quibra-screen-$$
capture=$(mktemp)
tmux -L "$server" -f /dev/null new-session -d -x 80 -y 24 \
    "env TERM=xterm-256color COLORTERM=truecolor LC_ALL=C.UTF-8 '$program' --modern '$picture'; sleep 3"
tmux -L "$server" set-option status off
sleep 1
tmux -L "$server" send-keys f
sleep 1
tmux -L "$server" capture-pane -e -p > "$capture"
tmux -L "$server" kill-server
python3 "$here/screen_png.py" "$capture" "$here/modern-blocks.png"
rm -f "$capture"
