#!/usr/bin/env bash
# The Windows release zip as a user gets it: it unpacks into one folder holding the exe, the info
# file and the screenshot; the info file reads on any system (plain ASCII, CR LF line ends, at most
# 80 columns); and the exe, started from that folder under Wine, shows its dialog, runs the show
# after Start and ends with exit code 0 on Escape.
# Usage: release_zip_e2e.sh <velqorn-bbq-VERSION-win32.zip>
set -uo pipefail
e2e_dir="$(cd "$(dirname "$0")" && pwd)"

[ $# -eq 1 ] || { echo "usage: $0 <zip>" >&2; exit 2; }
zip="$(realpath -m "$1")"
[ -f "$zip" ] || { echo "SKIP: no zip at $zip (build the win32 preset's package target first)" >&2; exit 77; }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip" -d "$unpacked" || fail "the zip does not unpack"

name="$(basename "$zip" .zip)"
folder="$unpacked/$name"
[ "$(ls -A "$unpacked")" = "$name" ] || fail "the zip does not unpack into the one folder $name: $(ls -A "$unpacked")"
expected=$'screenshot.png\nvelqorn-bbq.exe\nvelqorn-bbq.nfo'
found="$(ls -A "$folder" | LC_ALL=C sort)"
[ "$found" = "$expected" ] || fail "the zip's folder holds"$'\n'"$found"$'\n'"instead of"$'\n'"$expected"

nfo="$folder/velqorn-bbq.nfo"
not_ascii="$(LC_ALL=C grep -n $'[^ -~\r]' "$nfo" | head -n 3)"
[ -z "$not_ascii" ] || fail "the info file is not plain printable ASCII: $not_ascii"
bare_lf="$(LC_ALL=C grep -c $'[^\r]$\|^$' "$nfo")"
[ "$bare_lf" = 0 ] || fail "$bare_lf lines of the info file end without CR LF"
[ "$(tail -c 2 "$nfo" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the info file's last line does not end with CR LF"
long="$(tr -d '\r' <"$nfo" | awk 'length($0) > 80 { print NR ": " length($0) " columns" }')"
[ -z "$long" ] || fail "lines of the info file are wider than 80 columns: $long"
for needed in 'velqorn-bbq.exe' '2010-06-05' 'Koeln' 'OpenGL 2' 'GL_ARB_texture_float' 'Escape'; do
    grep -q "$needed" "$nfo" || fail "the info file does not mention '$needed'"
done

[ "$(head -c 8 "$folder/screenshot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "screenshot.png is not a PNG picture"

# From the unpacked folder, as someone who double-clicks the exe starts it.
cd "$folder" || fail "cannot enter $folder"
bash "$e2e_dir/show_quits.sh" escape ./velqorn-bbq.exe wine
