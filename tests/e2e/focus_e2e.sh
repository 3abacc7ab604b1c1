#!/usr/bin/env bash
# The Windows show in fullscreen loses the focus to another program's window, as Alt+Tab does:
# it gives the desktop its display mode back and minimises, and draws nothing meanwhile. Restored,
# it takes its mode again and draws on at the music's position; Escape ends it with exit code 0.
# Run under Wine with show_remote.exe (E2E_SHOW_REMOTE), which opens the other window and reads
# the show's counters. (Xvfb has one display mode, so the mode itself does not visibly change.)
# Usage: focus_e2e.sh <program> wine
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=private_pulse.sh
source "$(dirname "$0")/private_pulse.sh"

[ $# -ge 2 ] || {
    echo "usage: $0 <program> wine" >&2
    exit 2
}
program="$1"
shift

readonly appear_seconds=90
readonly away_seconds=6
# Frames that may still be drawn after the focus goes: the one under way when it goes.
readonly frames_in_flight=2

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

private_pulse_show "$appear_seconds" "$program" "$@"
show="$e2e_show"

before="$(e2e_show_counters)"
[ "$(e2e_counter fullscreen "$before")" = 1 ] || e2e_fail "the show did not start in fullscreen: $before"
lines="$(e2e_show_remote take-focus "$away_seconds")" || e2e_fail "could not take the focus from the show"
left="$(sed -n 1p <<<"$lines")"
away="$(sed -n 2p <<<"$lines")"
[ -n "$away" ] || e2e_fail "show_remote gave no counters: $lines"
e2e_show_remote restore || e2e_fail "could not restore the show"
for _ in $(seq 30); do
    back="$(e2e_show_counters)"
    [ "$(e2e_counter frames "$back")" -gt "$(e2e_counter frames "$away")" ] && break
    sleep 1
done
echo "before:          $before"
echo "focus taken:     $left"
echo "still away:      $away"
echo "restored:        $back"

[ "$(e2e_counter minimised "$left")" = 1 ] || e2e_fail "the show did not minimise when it lost the focus"
[ "$(e2e_counter fullscreen "$left")" = 0 ] || e2e_fail "the show kept its display mode without the focus"
drawn=$(($(e2e_counter frames "$away") - $(e2e_counter frames "$left")))
[ "$drawn" -le "$frames_in_flight" ] || e2e_fail "$drawn frames were drawn while another window was in front"
[ "$(e2e_counter minimised "$back")" = 0 ] || e2e_fail "the show stayed minimised after it was restored"
[ "$(e2e_counter fullscreen "$back")" = 1 ] || e2e_fail "the show did not take its display mode again"
[ "$(e2e_counter frames "$back")" -gt "$(e2e_counter frames "$away")" ] || e2e_fail "no frames after the show came back"
# Back at the music's position: the clock went on while nobody watched.
clock=$(awk -v a="$(e2e_counter audio_seconds "$before")" -v b="$(e2e_counter audio_seconds "$back")" 'BEGIN { print b - a }')
wall=$(awk -v a="$(e2e_counter wall_seconds "$before")" -v b="$(e2e_counter wall_seconds "$back")" 'BEGIN { print b - a }')
awk -v c="$clock" -v w="$wall" 'BEGIN { exit !(c >= w / 2 && c <= w + 0.5) }' ||
    e2e_fail "while away the show's clock moved $clock s in $wall s"

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key --window "$show" Escape 2>/dev/null
e2e_wait_exit 30
[ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code after Escape, expected 0 (124: still running)"
echo "PASS"
