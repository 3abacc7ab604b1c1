#!/bin/bash
# Whether two builds draw the same pictures, byte for byte: each build's frame_profile writes the
# frames of its pass-by-pass walk (both sizes), and the two files are compared.
#
#   bench/compare_frames.sh BEFORE/frame_profile AFTER/frame_profile [frame_profile options...]
#
# Keep a copy of the first program before rebuilding it. Exits 0 when every byte matches.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 BEFORE_PROGRAM AFTER_PROGRAM [options...]" >&2
    exit 2
fi
before="$1"
after="$2"
shift 2
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
"$before" --dump "$dir/before.rgba" "$@"
"$after" --dump "$dir/after.rgba" "$@"
if cmp -s "$dir/before.rgba" "$dir/after.rgba"; then
    echo "same pictures: $(stat -c %s "$dir/before.rgba") bytes"
else
    echo "the pictures differ: $(cmp -l "$dir/before.rgba" "$dir/after.rgba" | wc -l) bytes of $(stat -c %s "$dir/before.rgba")" >&2
    exit 1
fi
