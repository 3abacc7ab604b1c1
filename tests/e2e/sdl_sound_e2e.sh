#!/usr/bin/env bash
# No sound server answers, but SDL has a device of its own: the show plays through it, its clock
# moves with what SDL takes, and it ends with exit code 0 on Escape. SDL's disk driver stands in
# for a sound card without a server; what it writes is the sound the show played.
# Usage: sdl_sound_e2e.sh <program>
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ $# -eq 1 ] || {
    echo "usage: $0 <program>" >&2
    exit 2
}
program="$1"

readonly appear_seconds=90
readonly playing_seconds=3

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

export PULSE_SERVER="unix:$e2e_tmp/no-such-server"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$e2e_tmp/sound.raw"

e2e_start_display 640x480
e2e_launch "$program"
e2e_start_show "$appear_seconds"
show="$e2e_show"

before="$(e2e_show_counters)"
sleep "$playing_seconds"
after="$(e2e_show_counters)"
echo "before: $before"
echo "after:  $after"
[ "$(e2e_counter device_requests "$after")" -gt "$(e2e_counter device_requests "$before")" ] ||
    e2e_fail "SDL's device asked for no sound"
awk -v a="$(e2e_counter audio_seconds "$before")" -v b="$(e2e_counter audio_seconds "$after")" 'BEGIN { exit !(b > a) }' ||
    e2e_fail "the show's clock did not move with SDL's device"
[ -s "$SDL_DISKAUDIOFILE" ] || e2e_fail "SDL's device was handed no sound"

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key --window "$show" Escape 2>/dev/null
e2e_wait_exit 30
[ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code after Escape on SDL's sound, expected 0 (124: still running)"
echo "PASS"
