#!/usr/bin/env bash
# The sound server goes away under the running show: the show goes on drawing on the same clock,
# without sound, and ends with exit code 0 on Escape. The server is a private PulseAudio, killed
# outright; the show's clock and frame count come from its counters (e2e_show_counters). The
# Windows build under Wine loses its waveOut device that way.
# Usage: lost_sound_e2e.sh <program> [runner...]   (runner: wine, with E2E_SHOW_REMOTE set)
set -uo pipefail
source "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/private_pulse.sh"

[ $# -ge 1 ] || { echo "usage: $0 <program> [runner...]" >&2; exit 2; }
program="$1"
shift

readonly appear_seconds=90
readonly silent_seconds=6   # how long the show runs on without its server
# The clock may fall behind the real time by what it waits before it runs on alone (a quarter
# second) and a few callbacks' (or waveOut steps') worth more.
readonly most_clock_lag=0.5

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

trap 'e2e_cleanup; private_pulse_stop' EXIT
private_pulse_start
e2e_start_display 640x480
e2e_launch "$program" "$@"
e2e_start_show "$appear_seconds"
show="$e2e_show"

before="$(e2e_show_counters)"
private_pulse_kill
sleep "$silent_seconds"
kill -0 "$e2e_program_pid" 2>/dev/null || e2e_fail "the show ended when its sound server went away"
after="$(e2e_show_counters)"
echo "before: $before"
echo "after:  $after"
clock=$(awk -v a="$(e2e_counter audio_seconds "$before")" -v b="$(e2e_counter audio_seconds "$after")" 'BEGIN { print b - a }')
wall=$(awk -v a="$(e2e_counter wall_seconds "$before")" -v b="$(e2e_counter wall_seconds "$after")" 'BEGIN { print b - a }')
awk -v c="$clock" -v w="$wall" -v l="$most_clock_lag" 'BEGIN { exit !(c >= w - l && c <= w + l) }' ||
    e2e_fail "without sound the show's clock moved $clock s in $wall s"
[ "$(e2e_counter frames "$after")" -gt "$(e2e_counter frames "$before")" ] || e2e_fail "no frames were drawn without sound"

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key --window "$show" Escape 2>/dev/null
e2e_wait_exit 30
[ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code after Escape without sound, expected 0 (124: still running)"
echo "PASS"
