#!/bin/sh
# make deb in a build folder of its own, then the package unpacked into a temporary root:
# its fields and files, the program it installs, and lintian: deb_test.sh SOURCE_DIR BUILD_DIR VERSION
# Status 77 (skipped) on a machine without dpkg-deb or lintian.
set -eu
source=$(cd "$1" && pwd)
build=$2
version=$3
for tool in cpack dpkg-deb dpkg lintian; do
    command -v $tool > /dev/null || { echo "no $tool here: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL

make -C "$source" --no-print-directory deb DEB_BUILD="$build" > "$work/make.log" 2>&1 ||
    { cat "$work/make.log"; exit 1; }
deb=$build/quibra_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no $(basename "$deb"):"; cat "$work/make.log"; exit 1; }
tail -n 1 "$work/make.log" | grep -qx "$deb" || { echo "make deb did not name the package:"; cat "$work/make.log"; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quibra ] || { echo "Package: $(field Package)"; exit 1; }
[ "$(field Version)" = "$version" ] || { echo "Version: $(field Version), not $version"; exit 1; }
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || { echo "Architecture: $(field Architecture)"; exit 1; }
field Depends | grep -Eq '(^|, )libc6 \(>= [0-9.]+\)' || { echo "Depends: $(field Depends)"; exit 1; }
[ "$(field Description | wc -l)" -ge 2 ] || { echo "Description without a long one: $(field Description)"; exit 1; }

dpkg -x "$deb" "$work/root"
for f in usr/bin/quibra usr/share/man/man1/quibra.1.gz usr/share/bash-completion/completions/quibra \
         usr/share/doc/quibra/copyright usr/share/doc/quibra/changelog.gz; do
    test -f "$work/root/$f" || { echo "the package has no /$f"; exit 1; }
done
# every shared library the program links comes from a package that Depends names
depends=" $(field Depends | sed 's/ ([^)]*)//g; s/,/ /g') "
for library in $(readelf -d "$work/root/usr/bin/quibra" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    found=no
    for package in $(dpkg -S "*/$library" 2>/dev/null | sed 's/:.*//; s/,/ /g'); do
        case $depends in *" $package "*) found=yes ;; esac
    done
    [ $found = yes ] || { echo "Depends: $(field Depends) names no package of $library"; exit 1; }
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
