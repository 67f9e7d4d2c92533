#!/bin/sh
# Runs the fuzzer for FUZZ_SECONDS (default 60): run.sh FUZZER WORK_DIR
# Seeds come from the test fixtures; crash inputs land in WORK_DIR/artifacts.
set -eu
fuzzer=$(realpath "$1")
work=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
seconds=${FUZZ_SECONDS:-60}
forks=${FUZZ_FORKS:-0}

mkdir -p "$work/corpus" "$work/artifacts"
for f in "$top"/tests/data/*.gif "$top"/tests/e2e/cases/*/input.gif "$top"/examples/*.gif; do
    [ -f "$f" ] || continue
    [ "$(wc -c < "$f")" -le 20000 ] || continue  # large pictures slow every mutation down
    cp "$f" "$work/corpus/seed-$(cksum < "$f" | cut -d' ' -f1)"
done

# A 65535 by 65535 screen asks for a 4 GiB canvas, which the system commits lazily;
# the limits leave room for that while still catching real memory growth.
"$fuzzer" -max_total_time="$seconds" -dict="$here/gif.dict" -malloc_limit_mb=8192 -rss_limit_mb=2048 \
    -timeout=10 -max_len=8192 -fork="$forks" -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus"
