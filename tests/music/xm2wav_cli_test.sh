#!/bin/sh
# xm2wav from the command line: the WAV it writes, --info, --rows, and the one-line error.
# usage: xm2wav_cli_test.sh <xm2wav> <module.xm>
set -u
xm2wav=$1
module=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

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
seconds=$(sed -n 's/^one pass: \([0-9.]*\) s$/\1/p' "$work/info")
frames=$((($(wc -c <"$work/pass.wav") - 44) / 4))
expected=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 44100 + 0.5 }')
[ $((frames - expected)) -le 1 ] && [ $((expected - frames)) -le 1 ] ||
  fail "one pass of $seconds s should be $expected frames, the WAV has $frames"
echo "xm2wav command line: ok"
