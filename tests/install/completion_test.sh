#!/usr/bin/env bash
# The bash completion, called as bash calls it: completion_test.sh COMPLETION_FILE
set -u
source "$1" || { echo "cannot source $1"; exit 1; }
[ "$(complete -p quibra)" = "complete -F _quibra quibra" ] || { echo "quibra has no completion"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch a.gif b.GIF c.txt -- --odd.gif 'with space.gif' d.png e.JPG f.jpeg g.webp h.AVIF i.heic j.HEIF k.jxl l.tif m.tiff n.mp4
mkdir pictures

failed=0
# expect "WORDS" "REPLIES": WORDS as bash splits the line (the last one is being completed),
# REPLIES the completions in any order, one a line.
expect() {
    local words=$1 want=$2
    read -ra COMP_WORDS <<< "$words"
    [[ $words == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quibra
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort)
    want=$(printf '%s' "$want" | sed '/^$/d' | sort)
    if [ "$got" != "$want" ]; then
        printf 'completing "%s"\n  wanted: %s\n  got:    %s\n' "$words" "$(echo $want)" "$(echo $got)"
        failed=1
    fi
}

nl=$'\n'
all="--gif89a$nl--fit$nl--keys$nl--colour$nl--colour=256$nl--colour=24bit$nl--blocks$nl--fill$nl--symbols=half$nl--symbols=quadrant$nl--symbols=block$nl--symbols=sextant$nl--pixels=auto$nl--pixels=kitty$nl--pixels=sixel$nl--pixels=iterm$nl--pixels=none$nl--formats$nl--memory=$nl--no-mouse$nl--grid$nl--grid=$nl--modern$nl--help$nl--version$nl--"
gifs="a.gif${nl}b.GIF$nl--odd.gif${nl}with space.gif${nl}pictures"
pictures="$gifs${nl}d.png${nl}e.JPG${nl}f.jpeg${nl}g.webp${nl}h.AVIF${nl}i.heic${nl}j.HEIF${nl}k.jxl${nl}l.tif${nl}m.tiff"

expect "quibra -" "$all"
expect "quibra --" "$all"
expect "quibra --co" "--colour$nl--colour=256$nl--colour=24bit"
expect "quibra --m" "--memory=$nl--modern"
expect "quibra --me" "--memory="
expect "quibra --memory = 2G " "$gifs"
expect "quibra --n" "--no-mouse"
expect "quibra --gr" "--grid$nl--grid="
# a directory stands for its pictures under --formats
expect "quibra --formats pictures " "$pictures"
expect "quibra --grid pictures " "$pictures"
expect "quibra --x" ""
# bash splits "--colour=2" into "--colour", "=" and "2"; the line holds only what follows "="
expect "quibra --colour =" "256${nl}24bit"
expect "quibra --colour = 2" "256${nl}24bit"
expect "quibra --colour = 24" "24bit"
expect "quibra --sy" "--symbols=half$nl--symbols=quadrant$nl--symbols=block$nl--symbols=sextant"
expect "quibra --symbols =" "half${nl}quadrant${nl}block${nl}sextant"
expect "quibra --symbols = q" "quadrant"
expect "quibra --pi" "--pixels=auto$nl--pixels=kitty$nl--pixels=sixel$nl--pixels=iterm$nl--pixels=none"
expect "quibra --pixels = s" "sixel"
expect "quibra --fill --symbols = block " "$gifs"
expect "quibra " "$gifs"
expect "quibra a" "a.gif"
expect "quibra w" "with space.gif"
expect "quibra --fit --colour = 256 " "$gifs"
expect "quibra --modern --k" "--keys"
# after "--" the next word is a file name, even one that begins with "--"
expect "quibra -- " "$gifs"
expect "quibra --keys -- --o" "--odd.gif"
# after the file name only the size words stand
expect "quibra a.gif " ""
expect "quibra a.gif --f" ""
expect "quibra --fit a.gif 79 " ""
expect "quibra -- --odd.gif " ""
# the other formats' files under --formats and --modern; after an option, more names, unless a size
expect "quibra --formats " "$pictures"
expect "quibra --modern a.gif " "$pictures"
expect "quibra --fit a.gif " "$gifs"
expect "quibra --fit a.gif 4" ""
expect "quibra --fit a.gif 40 " ""
QUIBRA_OPTIONS="--fit --modern" expect "quibra a.gif " "$pictures"

[ $failed = 0 ] && echo passed
exit $failed
