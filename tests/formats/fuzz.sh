#!/bin/sh
# Runs the formats fuzzer for FUZZ_SECONDS (default 60): fuzz.sh FUZZER WORK_DIR
# Seeds are the PNG and JPEG fixtures; crash inputs land in WORK_DIR/artifacts.
set -eu
fuzzer=$(realpath "$1")
work=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/corpus" "$work/artifacts"
cp "$here"/data/*.png "$here"/data/*.jpg "$work/corpus/"
# A picture of the 64 MiB limit is committed lazily as it is decoded: room for that, and
# for libjpeg's coefficients of a progressive one as large.
"$fuzzer" -max_total_time="${FUZZ_SECONDS:-60}" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" ${FUZZ_FLAGS:-} "$work/corpus"
