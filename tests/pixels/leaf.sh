#!/bin/sh
# The pixel encoders are a leaf: each of their files compiles with no include folder but the
# system's, and names its own headers without a folder, so that none reaches into the rest of
# the program. leaf.sh SOURCE CXX
set -eu
source=$1
cxx=$2
status=0
if grep -n '#include "[^"]*/' "$source"/src/pixels/*; then
    echo "leaf: a header from another folder" >&2
    status=1
fi
for file in "$source"/src/pixels/*.cpp; do
    "$cxx" -std=c++20 -fsyntax-only -DQUIBRA_PIXELS_ZLIB=1 -DQUIBRA_PIXELS_ITERM=1 "$file" || {
        echo "leaf: $file does not compile alone" >&2
        status=1
    }
done
[ $status -eq 0 ] && echo "leaf: every file of src/pixels compiles alone"
exit $status
