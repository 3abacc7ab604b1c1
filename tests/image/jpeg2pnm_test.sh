#!/bin/sh
# jpeg2pnm writes PGM for grey and PPM for colour (to a file or standard output), prints the result's
# name, exits 0 only on Ok, and keeps the conventions every tool keeps.
# usage: jpeg2pnm_test.sh <jpeg2pnm> <grey.jpg, 256 x 256>
set -u
tool=$1
grey=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# shellcheck source=../tools/cli_conventions.sh
. "$(dirname "$0")/../tools/cli_conventions.sh"
fail() {
    echo "FAIL: $*"
    status=1
}

out=$("$tool" "$grey" "$work/grey.pnm") || fail "grey picture: exit $?"
[ "$out" = "Ok" ] || fail "grey picture printed '$out'"
[ "$(head -c 15 "$work/grey.pnm")" = "$(printf 'P5\n256 256\n255\n')" ] || fail "grey picture: not a 256 x 256 PGM"
[ "$(wc -c <"$work/grey.pnm")" -eq $((15 + 256 * 256)) ] || fail "grey picture: wrong size"

if command -v cjpeg >/dev/null 2>&1; then
    printf 'P6\n3 2\n255\n' >"$work/colour.ppm"
    printf '\377\000\000\000\377\000\000\000\377\377\377\377\000\000\000\200\200\200' >>"$work/colour.ppm"
    cjpeg -quality 100 -sample 1x1 "$work/colour.ppm" >"$work/colour.jpg"
    out=$("$tool" "$work/colour.jpg" "$work/colour.pnm") || fail "colour picture: exit $?"
    [ "$out" = "Ok" ] || fail "colour picture printed '$out'"
    [ "$(head -c 11 "$work/colour.pnm")" = "$(printf 'P6\n3 2\n255\n')" ] || fail "colour picture: not a 3 x 2 PPM"
    [ "$(wc -c <"$work/colour.pnm")" -eq $((11 + 3 * 2 * 3)) ] || fail "colour picture: wrong size"
fi

head -c 100 "$grey" >"$work/cut.jpg"
out=$("$tool" "$work/cut.jpg" "$work/cut.pnm")
code=$?
[ "$code" -ne 0 ] || fail "cut picture: exit 0"
[ "$out" = "SyntaxError" ] || fail "cut picture printed '$out'"
[ ! -e "$work/cut.pnm" ] || fail "cut picture: wrote an image"

printf 'not a jpeg' >"$work/text.jpg"
if out=$("$tool" "$work/text.jpg" "$work/text.pnm"); then fail "text file: exit 0"; fi
[ "$out" = "NotJpeg" ] || fail "text file printed '$out'"

# '-' writes the image to standard output; the result's name then goes to standard error.
"$tool" "$grey" - >"$work/piped.pnm" 2>"$work/err" || fail "grey picture to standard output: exit $?"
cmp -s "$work/grey.pnm" "$work/piped.pnm" || fail "the image on standard output differs from the file"
[ "$(cat "$work/err")" = "Ok" ] || fail "with '-' the result's name belongs on standard error, got '$(cat "$work/err")'"

# Command-line conventions: the exit code, and the one stream the text goes to (the other stays empty).
check_cli_conventions jpeg2pnm "$tool" <<CASES
0 out --help
0 out -h
0 out --version
2 err
2 err "$grey"
2 err --bogus "$grey" "$work/x.pnm"
2 err "$grey" "$work/x.pnm" extra
1 err "$work/missing.jpg" "$work/x.pnm"
CASES

exit $status
