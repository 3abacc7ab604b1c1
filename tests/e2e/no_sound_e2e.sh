#!/usr/bin/env bash
# Without a sound device the show cannot play its clock: after Start the program ends with exit
# code -1 (255 as the shell sees it), without hanging.
# Usage: no_sound_e2e.sh <program> [runner...]   (runner: e.g. wine)
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ $# -ge 1 ] || {
    echo "usage: $0 <program> [runner...]" >&2
    exit 2
}
program="$1"
shift
runner=("$@")

readonly exit_seconds=90

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

# A sound server that is not there, and SDL kept to it rather than trying ALSA or a dummy device.
export PULSE_SERVER="unix:$e2e_tmp/no-such-server"
export SDL_AUDIODRIVER=pulseaudio

e2e_start_display 1280x720
e2e_launch "$program" "${runner[@]}"
e2e_click_start
e2e_wait_exit "$exit_seconds"
[ "$e2e_exit_code" = 255 ] || e2e_fail "exit code $e2e_exit_code without a sound device, expected 255 (-1) (124: still running)"
echo "PASS"
