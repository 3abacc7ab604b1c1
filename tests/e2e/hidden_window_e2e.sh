#!/usr/bin/env bash
# The show's window is unmapped for a while, as a window manager does to a minimised window, and
# mapped again; the Windows build under Wine is minimised and restored instead (through
# show_remote, as its taskbar button would), since Wine has no window manager here to ask. While nobody can see it the show draws nothing (its frame count stands) and its
# clock goes on with the music; once it is back it draws again at the position then heard.
# Prints the CPU time the show used while hidden.
# Usage: hidden_window_e2e.sh <program> [runner...]   (runner: wine, with E2E_SHOW_REMOTE set)
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=private_pulse.sh
source "$(dirname "$0")/private_pulse.sh"

[ $# -ge 1 ] || {
    echo "usage: $0 <program> [runner...]" >&2
    exit 2
}
program="$1"
shift

readonly appear_seconds=90
readonly hidden_seconds=10
# Frames that may still be drawn after the unmap: the one under way when it arrives.
readonly frames_in_flight=2

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

private_pulse_show "$appear_seconds" "$program" "$@"
show="$e2e_show"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$e2e_program_pid/stat"; }

hide_show() {
    if [ -n "$e2e_uses_wine" ]; then
        e2e_show_remote minimise
    else
        xdotool windowunmap --sync "$show"
    fi
}
show_again() {
    if [ -n "$e2e_uses_wine" ]; then
        e2e_show_remote restore
    else
        xdotool windowmap --sync "$show"
    fi
}

hide_show || e2e_fail "could not hide the show's window"
sleep 1 # the frame under way ends
hidden="$(e2e_show_counters)"
ticks_before="$(cpu_ticks)"
sleep "$hidden_seconds"
ticks_after="$(cpu_ticks)"
still_hidden="$(e2e_show_counters)"
show_again || e2e_fail "could not show the show's window again"
for _ in $(seq 30); do
    shown="$(e2e_show_counters)"
    [ "$(e2e_counter frames "$shown")" -gt "$(e2e_counter frames "$still_hidden")" ] && break
    sleep 1
done
echo "hidden:       $hidden"
echo "still hidden: $still_hidden"
echo "shown again:  $shown"
echo "CPU while hidden: $(awk -v t="$((ticks_after - ticks_before))" -v hz="$(getconf CLK_TCK)" -v s="$hidden_seconds" \
    'BEGIN { printf "%.2f s in %d s (%.1f%% of one core)", t / hz, s, 100 * t / hz / s }')"

if [ -n "$e2e_uses_wine" ]; then
    [ "$(e2e_counter minimised "$still_hidden")" = 1 ] || e2e_fail "the show's window was not minimised"
fi
drawn=$(($(e2e_counter frames "$still_hidden") - $(e2e_counter frames "$hidden")))
[ "$drawn" -le "$frames_in_flight" ] || e2e_fail "$drawn frames were drawn while the window was hidden"
# The clock is the sound's: it went on while nobody watched. (How closely it keeps to real time
# is the sound server's business; a loaded machine makes it drop some.)
clock=$(awk -v a="$(e2e_counter audio_seconds "$hidden")" -v b="$(e2e_counter audio_seconds "$still_hidden")" 'BEGIN { print b - a }')
wall=$(awk -v a="$(e2e_counter wall_seconds "$hidden")" -v b="$(e2e_counter wall_seconds "$still_hidden")" 'BEGIN { print b - a }')
awk -v c="$clock" -v w="$wall" 'BEGIN { exit !(c >= w / 2 && c <= w + 0.5) }' ||
    e2e_fail "while hidden the show's clock moved $clock s in $wall s"
[ "$(e2e_counter frames "$shown")" -gt "$(e2e_counter frames "$still_hidden")" ] || e2e_fail "no frames after the window came back"

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key --window "$show" Escape 2>/dev/null
e2e_wait_exit 30
[ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code after Escape, expected 0 (124: still running)"
echo "PASS"
