#!/usr/bin/env bash
# The sound server goes away under the running show: the show goes on drawing on the same clock,
# without sound, and ends with exit code 0 on Escape. The server is a private one
# ($E2E_SOUND_SERVER: pulse or pipewire), killed outright; the show's clock and frame count come
# from its counters (e2e_show_counters). Then a server is back, started again on the same socket as
# after an audio service restart: the Linux show looks for it every two seconds and plays on through
# it, the Windows build under Wine opens its default device again every two seconds; either way the
# sound is heard again, from where the clock is (checked against xm2wav's render when
# $E2E_XM2WAV and $E2E_MODULE name it and the module).
# Usage: lost_sound_e2e.sh <program> [runner...]   (runner: wine, with E2E_SHOW_REMOTE set)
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
readonly silent_seconds=6 # how long the show runs on without its server
# The clock may fall behind the real time by what it waits before it runs on alone (a quarter
# second) and a few callbacks' (or waveOut steps') worth more.
readonly most_clock_lag=0.5

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

private_pulse_show "$appear_seconds" "$program" "$@"
show="$e2e_show"

if [ -n "$e2e_uses_wine" ]; then
    # Wine's waveOut runs behind real time on a loaded machine while it plays (its server runs
    # dry now and then: that is sound heard late, which the clock follows). What is measured is
    # the clock once the device is gone (half a second without a step): from a second after the kill.
    private_pulse_kill
    sleep 1
    before="$(e2e_show_counters)"
else
    before="$(e2e_show_counters)"
    # A server that answers is the show's: its own stream, not SDL's through it.
    [ "$(e2e_counter sound_server "$before")" = 1 ] || e2e_fail "the show did not play through the sound server that answered"
    private_pulse_kill
fi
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

# The show takes the server's return from its own stream's state: wait for its word (Linux) or
# for its device opened again (Windows), then for sound on the sink.
server_back() {
    if [ -n "$e2e_uses_wine" ]; then
        [ "$(e2e_counter device_reopens "$(e2e_show_counters)")" -ge 1 ]
    else
        grep -q 'the sound server is back' "$e2e_log"
    fi
}

private_pulse_start
restarted=$(date +%s.%N)
for _ in $(seq 100); do
    server_back && break
    sleep 0.2
done
server_back || e2e_fail "the show did not take up the sound server again"
echo "the show was back on the server $(awk -v a="$restarted" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s after its restart"
[ -n "$e2e_uses_wine" ] && sleep 1 # the device starts
back="$(e2e_show_counters)"
echo "server back: $back"
private_pulse_record private_sink "after the server came back"
later="$(e2e_show_counters)"
echo "later:       $later"
if [ -z "$e2e_uses_wine" ]; then
    [ "$(grep -c 'the sound server went away' "$e2e_log")" = 1 ] || e2e_fail "the show did not say once that its sound server went away"
    [ "$(grep -c 'the sound server is back' "$e2e_log")" = 1 ] || e2e_fail "the show did not say once that its sound server is back"
    # The latency the server reports, which a measurement beside the show reads (scripts/av-sync):
    # a server that has played for seconds holds some of ours, or ran dry past it.
    awk -v l="$(e2e_counter server_latency_ms "$later")" 'BEGIN { exit !(l + 0 != 0) }' ||
        e2e_fail "the show counted no latency from the sound server that plays it"
else
    [ "$(e2e_counter device_losses "$later")" = "$(e2e_counter device_losses "$after")" ] ||
        e2e_fail "the device opened again was lost again"
fi
clock=$(awk -v a="$(e2e_counter audio_seconds "$back")" -v b="$(e2e_counter audio_seconds "$later")" 'BEGIN { print b - a }')
wall=$(awk -v a="$(e2e_counter wall_seconds "$back")" -v b="$(e2e_counter wall_seconds "$later")" 'BEGIN { print b - a }')
# The clock follows the sound again: it moves, never ahead of real time, and as far behind as
# the sound server drops on a loaded machine.
awk -v c="$clock" -v w="$wall" -v l="$most_clock_lag" 'BEGIN { exit !(c >= w / 2 && c <= w + l) }' ||
    e2e_fail "with the sound back the show's clock moved $clock s in $wall s"

xdotool windowfocus --sync "$show" 2>/dev/null
xdotool key --window "$show" Escape 2>/dev/null
e2e_wait_exit 30
[ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code after Escape without sound, expected 0 (124: still running)"
echo "PASS"
