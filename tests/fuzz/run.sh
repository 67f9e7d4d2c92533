#!/bin/sh
# Runs a fuzzer for FUZZ_SECONDS (default 60): run.sh FUZZER WORK_DIR
# Seeds come from the test fixtures and the pictures in seeds/, or, for a fuzzer with a file
# NAME.seeds beside this script, from the files its lines name (patterns from the top folder);
# a fuzzer with a NAME.dict has that dictionary, the others gif.dict. A fuzzer whose inputs begin
# with a few bytes that choose its setting has a file NAME.prefixes beside this script, one
# printf format of those bytes a line: each fixture is seeded once behind each. Crash inputs
# land in WORK_DIR/artifacts. FUZZ_FORKS workers run at once when it is above 0; FUZZ_FLAGS
# adds flags of libFuzzer's own (such as -ignore_crashes=1 for a long run with workers).
# The inputs in regressions/NAME, faults found and mended, run first, each once, and seed
# the corpus too.
set -eu
fuzzer=$(realpath "$1")
work=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
seconds=${FUZZ_SECONDS:-60}
forks=${FUZZ_FORKS:-0}
prefixes="$here/$(basename "$fuzzer").prefixes"
if [ -f "$prefixes" ]; then
    set --
    while IFS= read -r line; do set -- "$@" "$line"; done < "$prefixes"
else
    set -- ''
fi

name=$(basename "$fuzzer")
dict=$here/gif.dict
[ ! -f "$here/$name.dict" ] || dict=$here/$name.dict
# The seed files, one a line.
seed_files() {
    if [ -f "$here/$name.seeds" ]; then
        while IFS= read -r pattern; do
            for f in "$top"/$pattern; do printf '%s\n' "$f"; done
        done < "$here/$name.seeds"
    else
        for f in "$top"/tests/data/*.gif "$top"/tests/e2e/cases/*/input.gif "$top"/examples/*.gif "$here"/seeds/*.gif; do
            printf '%s\n' "$f"
        done
    fi
}

mkdir -p "$work/corpus" "$work/artifacts"
seed_files | while IFS= read -r f; do
    [ -f "$f" ] || continue
    [ "$(wc -c < "$f")" -le 20000 ] || continue  # large pictures slow every mutation down
    sum=$(cksum < "$f" | cut -d' ' -f1)
    n=0
    for prefix in "$@"; do
        { printf "$prefix"; cat "$f"; } > "$work/corpus/seed-$sum-$n"
        n=$((n + 1))
    done
done

# The harness's own folders go in a temporary folder of the run, removed at its end: a
# worker stopped at a timeout, or by the parent at the end, cannot remove its own.
mkdir -p "$work/tmp"
trap 'rm -rf "$work/tmp"' EXIT

regressions="$here/regressions/$(basename "$fuzzer")"
if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    TMPDIR="$work/tmp" "$fuzzer" -malloc_limit_mb=8192 -rss_limit_mb=2048 -timeout=10 "$regressions"/*
    cp "$regressions"/* "$work/corpus/"
fi

# A 65535 by 65535 screen asks for a 4 GiB canvas, which the system commits lazily;
# the limits leave room for that while still catching real memory growth.
status=0
TMPDIR="$work/tmp" "$fuzzer" -max_total_time="$seconds" -dict="$dict" -malloc_limit_mb=8192 \
    -rss_limit_mb=2048 -timeout=10 -max_len=8192 -fork="$forks" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" ${FUZZ_FLAGS:-} "$work/corpus" || status=$?

# With workers, timeouts and out-of-memory reports do not stop the run: count what it left.
# An input that merely ran slowly (on a loaded machine, or under the sanitizers' cost of a
# huge canvas) is named but is no finding.
findings=$(find "$work/artifacts" -type f ! -name 'slow-unit-*' | wc -l)
slow=$(find "$work/artifacts" -type f -name 'slow-unit-*' | wc -l)
echo "$(basename "$fuzzer"): $findings finding(s) and $slow slow input(s) in $work/artifacts, corpus of $(find "$work/corpus" -type f | wc -l) inputs"
[ "$findings" -eq 0 ] || exit 1
exit "$status"
