#!/bin/sh
# Installs into a temporary DESTDIR, checks the installed files and runs the installed program: install_test.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr/local > /dev/null
test -x "$dest/usr/local/bin/quibra" || { echo "no bin/quibra"; exit 1; }
for f in share/man/man1/quibra.1.gz share/bash-completion/completions/quibra share/doc/quibra/copyright \
         share/doc/quibra/changelog.gz; do
    test -f "$dest/usr/local/$f" || { echo "no $f"; exit 1; }
done
gzip -dc "$dest/usr/local/share/man/man1/quibra.1.gz" | cmp -s - "$source/doc/quibra.1" ||
    { echo "share/man/man1/quibra.1.gz is not doc/quibra.1"; exit 1; }

cd "$dest"
out=$(printf 'v\nc\nq\n' | "$dest/usr/local/bin/quibra" "$source/tests/data/two.gif" 16 4)
status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
# two.gif: pixels (0,0) and (8,0) are grey 153 (ramp index 9, "Y"); the closing column at
# x = 16 holds colour index 0, grey 102 (ramp index 6, "i").
printf '%s\n' "$out" | grep -qx 'YYi' || { echo "unexpected picture:"; printf '%s\n' "$out"; exit 1; }
printf '%s\n' "$out" | tail -n 1 | grep -q 'End of GIF session$' || { echo "no end of session"; exit 1; }
test "$(cat quibras)" = "$(printf '\n%s\nYYi' "$source/tests/data/two.gif")" || { echo "capture differs"; exit 1; }
echo passed
