#!/bin/sh
# xm2wav from the command line: the WAV it writes (to a file or a pipe), --info, --rows, the one-line
# error, and the conventions every tool keeps.
# usage: xm2wav_cli_test.sh <xm2wav> <module.xm>
set -u
xm2wav=$1
module=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../tools/cli_conventions.sh
. "$(dirname "$0")/../tools/cli_conventions.sh"
fail() {
    echo "FAIL: $*"
    exit 1
}

printf 'not a module at all' >"$work/bad.xm"
"$xm2wav" "$work/bad.xm" "$work/bad.wav" 2>"$work/err"
[ $? -eq 1 ] || fail "a file that is not XM must exit with 1"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "expected a one-line error, got: $(cat "$work/err")"

"$xm2wav" --seconds 1 --rows "$work/rows.txt" "$module" "$work/one.wav" || fail "--seconds 1 failed"
[ "$(wc -c <"$work/one.wav")" -eq $((44 + 176400)) ] || fail "one second is 44100 stereo 16-bit frames"
[ "$(head -c 4 "$work/one.wav")" = RIFF ] || fail "not a RIFF file"
[ "$(head -n 1 "$work/rows.txt")" = "0 0 0" ] || fail "the first row starts at frame 0"
grep -Evq '^[0-9]+ [0-9]+ [0-9]+$' "$work/rows.txt" && fail "rows lines are 'frame order row'"
last=$(tail -n 1 "$work/rows.txt" | cut -d' ' -f1)
[ "$last" -lt 44100 ] || fail "rows beyond the rendered second"

"$xm2wav" --info "$module" "$work/pass.wav" >"$work/info" || fail "one pass failed"
for key in channels patterns instruments "song length" "restart position" speed tempo "frequency table" "one pass"; do
    grep -q "^$key: " "$work/info" || fail "--info lacks '$key'"
done
# The header's figures as the module holds them: 16-bit words from byte 64 of the file.
header_word() { od -An -tu2 -j "$1" -N 2 "$module" | tr -d ' '; }
for entry in "song length:64" "restart position:66" channels:68 patterns:70 instruments:72 speed:76 tempo:78; do
    key=${entry%:*}
    printed=$(sed -n "s/^$key: //p" "$work/info")
    [ "$printed" = "$(header_word "${entry##*:}")" ] ||
        fail "--info prints $key $printed, the header holds $(header_word "${entry##*:}")"
done
seconds=$(sed -n 's/^one pass: \([0-9.]*\) s$/\1/p' "$work/info")
# A render cut short by --seconds still tells the length of the whole pass.
"$xm2wav" --seconds 1 --info "$module" "$work/short.wav" >"$work/short-info" || fail "--seconds 1 --info failed"
short=$(sed -n 's/^one pass: \([0-9.]*\) s$/\1/p' "$work/short-info")
[ "$short" = "$seconds" ] || fail "with --seconds 1, --info says one pass is $short s, not $seconds s"
frames=$((($(wc -c <"$work/pass.wav") - 44) / 4))
expected=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 44100 + 0.5 }')
{ [ $((frames - expected)) -le 1 ] && [ $((expected - frames)) -le 1 ]; } ||
    fail "one pass of $seconds s should be $expected frames, the WAV has $frames"
# Longer than a pass, the song goes on from its restart position for as long as asked.
"$xm2wav" --seconds 150 "$module" "$work/long.wav" || fail "--seconds 150 failed"
[ "$(wc -c <"$work/long.wav")" -eq $((44 + 150 * 176400)) ] ||
    fail "--seconds 150 wrote $((($(wc -c <"$work/long.wav") - 44) / 176400)) s, expected 150 s"
# '-' writes to standard output: the header must carry the sizes before any frame, since a pipe
# cannot seek back. What comes through a pipe equals the file, byte for byte.
"$xm2wav" --seconds 1 "$module" - | cat >"$work/one-piped.wav" || fail "--seconds 1 to a pipe failed"
cmp -s "$work/one.wav" "$work/one-piped.wav" || fail "one second through a pipe differs from the file"
"$xm2wav" "$module" - | cat >"$work/pass-piped.wav" || fail "one pass to a pipe failed"
cmp -s "$work/pass.wav" "$work/pass-piped.wav" || fail "one pass through a pipe differs from the file"
if command -v sox >/dev/null 2>&1; then
    length=$("$xm2wav" --seconds 1 "$module" - | sox -t wav - -n stat 2>&1 | sed -n 's/^Length (seconds): *//p')
    [ "$length" = 1.000000 ] || fail "sox reads the piped WAV as '$length' s long"
fi

# Command-line conventions: the exit code, and the one stream the text goes to (the other stays empty).
check_cli_conventions xm2wav "$xm2wav" <<CASES
0 out --help
0 out -h
0 out --version
2 err
2 err "$module"
2 err --bogus "$module" "$work/x.wav"
2 err --seconds -1 "$module" "$work/x.wav"
2 err --seconds inf "$module" "$work/x.wav"
2 err --info "$module" -
1 err "$work/missing.xm" "$work/x.wav"
CASES
echo "xm2wav command line: ok"
