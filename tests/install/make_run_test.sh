#!/bin/sh
# make run in a new build folder: the program alone is configured and built, without GoogleTest
# or Python, a line a step, and the sample opens: make_run_test.sh SOURCE_DIR BUILD_DIR
# BUILD_DIR is made anew, and kept for the package test.
set -eu
source=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$build"
unset MAKEFLAGS MFLAGS MAKELEVEL

status=0
printf 'q\n' | make -C "$source" --no-print-directory run BUILD="$build" SAMPLE=tests/data/two.gif \
    > "$work/out" 2>&1 || status=$?
[ $status -eq 0 ] || { cat "$work/out"; echo "make run: status $status"; exit 1; }
tail -n 1 "$work/out" | grep -q 'End of GIF session$' || { cat "$work/out"; echo "the viewer did not open"; exit 1; }

# Before the program's first line, only the step lines: no CMake report, no directory changes,
# no warnings.
sed '/^Quibra Ver 1.9$/,$d' "$work/out" > "$work/steps"
if grep -Ev '^(configuring .*|\[ *[0-9]+/[0-9]+\] .*|\[ *[0-9]+%\] .*)$' "$work/steps"; then
    echo "make run printed more than a line a step"
    exit 1
fi
grep -q '^configuring ' "$work/steps" || { echo "no configuring step"; cat "$work/out"; exit 1; }
grep -q 'Linking CXX executable quibra$' "$work/steps" || { echo "no link step"; cat "$work/out"; exit 1; }

cache=$build/CMakeCache.txt
grep -qx 'BUILD_TESTING:BOOL=OFF' "$cache" || { echo "the tests were configured"; exit 1; }
if grep -E '^(GTest_DIR|_?Python3_EXECUTABLE)[:=]' "$cache"; then
    echo "the program alone looked for GoogleTest or Python"
    exit 1
fi
[ ! -e "$build/tests" ] || { echo "the tests were built"; exit 1; }
echo passed
