#!/bin/sh
# flash_notes from the command line: the lamps it lists belong to the rows it was given, --colours,
# and the conventions every tool keeps.
# usage: flash_notes_cli_test.sh <flash_notes> <xm2wav> <module.xm>
set -u
flash_notes=$1
xm2wav=$2
module=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/cli_conventions.sh"
fail() {
    echo "FAIL: $*"
    exit 1
}

"$xm2wav" --seconds 30 --rows "$work/rows.txt" "$module" "$work/song.wav" || fail "xm2wav failed"
"$flash_notes" "$module" <"$work/rows.txt" >"$work/flashes.txt" || fail "flash_notes failed"
[ -s "$work/flashes.txt" ] || fail "no row of the song flashes a lamp"
grep -Evq '^[0-9]+ [0-9]+ [0-9]+ (-1|[0-3]) [0-9]+\.[0-9]+$' "$work/flashes.txt" &&
    fail "lines are 'frame order row lamp pulse' with lamp -1 to 3"
# Every flash names a row exactly as the rows list gives it (frame, order, row in that order).
cut -d' ' -f1-3 "$work/flashes.txt" | sort -u >"$work/flashed_rows"
sort -u "$work/rows.txt" >"$work/all_rows"
[ -z "$(comm -23 "$work/flashed_rows" "$work/all_rows")" ] ||
    fail "flashes at rows the song does not have: $(comm -23 "$work/flashed_rows" "$work/all_rows" | head -n 3)"

"$flash_notes" --colours >"$work/colours" || fail "--colours failed"
[ "$(cut -d' ' -f1 "$work/colours" | tr '\n' ' ')" = "0 1 2 3 " ] || fail "--colours lists lamps 0 to 3"
grep -Evq '^[0-3]( [01]\.[0-9]+){3}$' "$work/colours" && fail "colours are 'lamp r g b' from 0 to 1"

check_cli_conventions flash_notes "$flash_notes" <<CASES
0 out --help
0 out --version
0 out --colours
2 err
2 err --bogus "$module"
1 err "$work/missing.xm"
CASES
echo "flash_notes command line: ok"
