#!/bin/sh
# Makes the Debian package from a build, unpacks it into a temporary root, checks its fields and
# files, runs the program it installs and lints it: deb_test.sh BUILD_DIR SOURCE_DIR VERSION
# Status 77 (skipped) on a machine without dpkg-deb or lintian.
set -eu
build=$1
source=$(cd "$2" && pwd)
version=$3
for tool in cpack dpkg-deb dpkg lintian; do
    command -v $tool > /dev/null || { echo "no $tool here: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
set -- "$work"/package/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || { echo "cpack made no single package:"; ls "$work/package"; exit 1; }
deb=$1
[ "$(basename "$deb")" = "quibra_${version}_$(dpkg --print-architecture).deb" ] ||
    { echo "package file $(basename "$deb")"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quibra ] || { echo "Package: $(field Package)"; exit 1; }
[ "$(field Version)" = "$version" ] || { echo "Version: $(field Version), not $version"; exit 1; }
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || { echo "Architecture: $(field Architecture)"; exit 1; }
field Depends | grep -Eq '^libc6 \(>= [0-9.]+\)' || { echo "Depends: $(field Depends)"; exit 1; }
[ "$(field Description | wc -l)" -ge 2 ] || { echo "Description without a long one: $(field Description)"; exit 1; }

dpkg -x "$deb" "$work/root"
for f in usr/bin/quibra usr/share/man/man1/quibra.1.gz usr/share/bash-completion/completions/quibra \
         usr/share/doc/quibra/copyright usr/share/doc/quibra/changelog.gz; do
    test -f "$work/root/$f" || { echo "the package has no /$f"; exit 1; }
done
gzip -dc "$work/root/usr/share/man/man1/quibra.1.gz" | cmp -s - "$source/doc/quibra.1" ||
    { echo "/usr/share/man/man1/quibra.1.gz is not doc/quibra.1"; exit 1; }

cd "$work"
out=$(printf 'v\nq\n' | "$work/root/usr/bin/quibra" "$source/tests/data/two.gif" 16 4) ||
    { echo "exit status $?:"; printf '%s\n' "$out"; exit 1; }
# two.gif: pixels (0,0) and (8,0) are grey 153 ("Y"); the closing column holds colour 0, grey 102 ("i")
printf '%s\n' "$out" | grep -qx 'YYi' || { echo "unexpected picture:"; printf '%s\n' "$out"; exit 1; }
printf '%s\n' "$out" | tail -n 1 | grep -q 'End of GIF session$' || { echo "no end of session"; exit 1; }

# lintian's errors fail the test; its warnings and notes are shown
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; exit 1; }
grep -v '^running with root privileges' "$work/lintian.log" || :
echo passed
