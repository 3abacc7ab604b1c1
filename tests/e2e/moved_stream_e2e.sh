#!/usr/bin/env bash
# The show's stream moved to another sink while it plays (as a desktop's sound settings do): the
# music goes on on the new sink where the show's clock is, without the clock taking the stream for
# lost and running on alone. The server is a private one ($E2E_SOUND_SERVER: pulse or pipewire).
# Usage: moved_stream_e2e.sh <program>
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=private_pulse.sh
source "$(dirname "$0")/private_pulse.sh"

[ $# -ge 1 ] || {
    echo "usage: $0 <program>" >&2
    exit 2
}
program="$1"
readonly appear_seconds=90

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

private_pulse_show "$appear_seconds" "$program"
private_pulse_sink other_sink >/dev/null
stream="$(pactl list short sink-inputs | awk 'NR == 1 { print $1 }')"
[ -n "$stream" ] || e2e_fail "the show has no stream on the server"
before="$(e2e_show_counters)"
[ "$(e2e_counter sound_server "$before")" = 1 ] || e2e_fail "the show did not play through the sound server that answered"
# The music plays where it started before it is moved.
private_pulse_record private_sink "on the first sink"
# The stream is moved, and asked again while the server does not list it on the new sink:
# PipeWire's session manager may not know a sink made a moment ago yet, and keeps the stream
# where it was.
other_sink="$(pactl list short sinks | awk '$2 == "other_sink" { print $1 }')"
sink_of_stream() { pactl list short sink-inputs | awk -v s="$stream" '$1 == s { print $2 }'; }
for _ in $(seq 15); do
    pactl move-sink-input "$stream" other_sink || e2e_fail "the server did not move the show's stream"
    for _ in $(seq 20); do
        [ "$(sink_of_stream)" = "$other_sink" ] && break 2
        sleep 0.1
    done
    echo "the server still lists the stream on sink $(sink_of_stream); moving it again"
done
[ "$(sink_of_stream)" = "$other_sink" ] || e2e_fail "the server did not move the show's stream"
# The new sink wakes from its suspension once the stream is on it, later on a busy machine: the
# music is waited for there, then recorded and placed.
private_pulse_wait_sound other_sink 60 "on the sink the stream moved to"
private_pulse_record other_sink "on the sink the stream moved to"
after="$(e2e_show_counters)"
echo "before: $before"
echo "after:  $after"
[ "$(e2e_counter stalled_seconds "$after")" = "$(e2e_counter stalled_seconds "$before")" ] ||
    e2e_fail "the show's clock ran on alone when the stream moved"

xdotool key --window "$e2e_show" Escape 2>/dev/null
e2e_wait_exit 30
[ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code after Escape, expected 0 (124: still running)"
echo "PASS"
