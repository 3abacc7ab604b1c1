#!/usr/bin/env bash
# No sound server answers, but SDL has a device of its own: the show plays through it, its clock
# moves with what SDL takes, and it ends with exit code 0 on Escape. SDL's disk driver stands in
# for a sound card without a server; what it writes is the sound the show played.
# With `mute`, a server takes the connection but never answers: the show gives up on it after a
# few seconds, says so, and plays through SDL, rather than waiting out the client library's own
# half-minute timeout.
# Usage: sdl_sound_e2e.sh <program> [mute]
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "${2:-mute}" != mute ]; then
    echo "usage: $0 <program> [mute]" >&2
    exit 2
fi
program="$1"
mute_server="${2:-}"

readonly appear_seconds=90
readonly playing_seconds=3

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

export PULSE_SERVER="unix:$e2e_tmp/no-such-server"
if [ -n "$mute_server" ]; then
    # Accepts every connection and keeps it open without a word.
    python3 -c 'import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
held = []
while True:
    held.append(server.accept()[0])' "$e2e_tmp/mute-server" &
    mute_pid=$!
    trap 'kill "$mute_pid" 2>/dev/null; e2e_cleanup' EXIT
    for _ in $(seq 50); do
        [ -S "$e2e_tmp/mute-server" ] && break
        sleep 0.1
    done
    export PULSE_SERVER="unix:$e2e_tmp/mute-server"
fi
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$e2e_tmp/sound.raw"

e2e_start_display 640x480
launched_at=$SECONDS
e2e_launch "$program"
e2e_start_show "$appear_seconds"
show="$e2e_show"
# The client library alone waits half a minute for a server that does not answer.
readonly library_wait_seconds=30
if [ -n "$mute_server" ] && [ $((SECONDS - launched_at)) -ge "$library_wait_seconds" ]; then
    e2e_fail "the show took $((SECONDS - launched_at)) s to start beside a silent server"
fi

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
[ "$(e2e_counter sound_server "$after")" = 0 ] || e2e_fail "the counters say the sound went to the server's stream"
# A measurement beside the show places its clock by the moment it was read.
awk -v t="$(e2e_counter heard_at_s "$after")" 'BEGIN { exit !(t > 0) }' || e2e_fail "SDL's position carries no moment (heard_at_s=0)"
if [ -n "$mute_server" ]; then
    grep -q "the sound server did not answer" "$e2e_log" || e2e_fail "the show did not give up on the silent server"
fi

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key --window "$show" Escape 2>/dev/null
e2e_wait_exit 30
[ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code after Escape on SDL's sound, expected 0 (124: still running)"
echo "PASS"
