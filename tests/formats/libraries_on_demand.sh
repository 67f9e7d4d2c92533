#!/bin/sh
# The libraries of WebP, AVIF, HEIF, JPEG XL and TIFF are opened only when a file of theirs is
# read: libraries_on_demand.sh PROGRAM DATA. The program does not name them among the libraries
# it needs (ldd), a GIF's run loads none of them, and a WebP file's run loads libwebp and no other
# of the five (the dynamic loader's own record of the files it opens, LD_DEBUG=files).
set -eu
program=$1
data=$2
fail() {
    echo "libraries on demand: $*" >&2
    exit 1
}
libraries='lib(webp|webpdemux|avif|heif|jxl|tiff)\.so'
if ldd "$program" | grep -E "$libraries"; then fail "the program is linked to a format's library"; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data/lossless.webp" "$work/a.webp"
gif=$(dirname "$data")/../data/two.gif
printf 'q\n' | LD_DEBUG=files "$program" "$gif" > /dev/null 2> "$work/gif.log"
if grep -E "file=.*$libraries" "$work/gif.log"; then fail "a GIF's run loaded a format's library"; fi
grep -q 'file=' "$work/gif.log" || fail "the loader said nothing of the files it opened"
printf 'q\n' | LD_DEBUG=files "$program" --formats "$work/a.webp" > "$work/out" 2> "$work/webp.log"
grep -q 'Signature = "WebP"' "$work/out" || fail "the WebP file was not read: $(head -n 3 "$work/out")"
grep -qE 'file=libwebp\.so' "$work/webp.log" || fail "reading a WebP file did not load libwebp"
if grep -E 'file=lib(avif|heif|jxl|tiff)\.so' "$work/webp.log"; then fail "reading a WebP file loaded another format's library"; fi
echo "ok: no format's library at start, libwebp for a WebP file"
