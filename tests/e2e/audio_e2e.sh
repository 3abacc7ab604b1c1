#!/usr/bin/env bash
# The show's sound end to end: what the program plays into a PulseAudio null sink, recorded from
# the sink's monitor, must match xm2wav's render of the same module.
# Usage: audio_e2e.sh <xm2wav> <module.xm> <program> [runner...]   (runner: e.g. wine)
# With AUDIO_E2E_KEEP=<folder> the recording and the render are kept there for a closer look.
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=private_pulse.sh
source "$(dirname "$0")/private_pulse.sh"

[ $# -ge 3 ] || {
    echo "usage: $0 <xm2wav> <module.xm> <program> [runner...]" >&2
    exit 2
}
xm2wav="$1"
module="$2"
program="$3"
shift 3
runner=("$@")

# The recording goes on until it holds this much from its first sound, however long the set-up
# takes on a busy machine (up to record_seconds from the show's window).
readonly sound_seconds=11
readonly record_seconds=120
# The comparison starts a while after the first sound: during the show's first frames a loaded
# machine may starve the sound server or Wine's mixer, which then drops sound on its own side.
readonly skipped_seconds=1
# A starved sound server runs dry and plays the rest late: its gaps of silence are cut before the
# comparison, up to this share of the recording (a show that plays silence in place of music has more).
readonly most_gaps=0.25
readonly reference_seconds=30
# Median over half-second windows of the peak normalised correlation with the render, each window
# looked for near where the previous one matched (correlate_audio.py). A faithful copy scores 1.0;
# a window in which the device dropped a few milliseconds scores about 0.8; a wrong module, rate or
# pitch, or chunks out of order, score below 0.1 in nearly every window.
readonly threshold=0.9
readonly appear_seconds=90

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"
{ command -v pactl >/dev/null && command -v parec >/dev/null; } || e2e_skip "PulseAudio tools are not installed"
# With $E2E_SOUND_SERVER (pulse or pipewire), a private server of that kind; else the session's.
[ -n "${E2E_SOUND_SERVER:-}" ] && private_pulse_start
pactl info >/dev/null 2>&1 || e2e_skip "no PulseAudio server (scripts/session.sh starts one)"
python=python3
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import numpy' 2>/dev/null; then
        python="$candidate"
        break
    fi
done
"$python" -c 'import numpy' 2>/dev/null || e2e_skip "numpy is not installed"

# A sink of our own, so that other programs playing at the same time are not recorded.
sink="velqorn_audio_e2e_$$"
sink_module="$(private_pulse_sink "$sink")" || e2e_fail "cannot create a null sink"
stop_sink() {
    [ -n "${recorder_pid:-}" ] && kill "$recorder_pid" 2>/dev/null
    pactl unload-module "$sink_module" 2>/dev/null
    e2e_cleanup
    private_pulse_stop
}
trap stop_sink EXIT
export PULSE_SINK="$sink"
# The sound server keeps 200 ms of the program's output. On a machine as loaded as a full test run
# makes it, Wine's mixer otherwise misses its deadlines and the server drops sound. This is the
# server's buffer only: the show's ring and its positions are unchanged.
export PULSE_LATENCY_MSEC=200

"$xm2wav" --seconds "$reference_seconds" "$module" "$e2e_tmp/reference.wav" >/dev/null || e2e_fail "xm2wav failed"

# Seconds of the recording from its first sound on (whole frames only: it is still being written).
recorded_sound_seconds() {
    "$python" - "$e2e_tmp/recording.raw" <<'PY'
import sys

import numpy as np

samples = np.fromfile(sys.argv[1], dtype="<i2")
stereo = samples[: len(samples) // 2 * 2].reshape(-1, 2)
loud = np.nonzero(np.abs(stereo.mean(axis=1)) > 64)[0]
print(0 if loud.size == 0 else (len(stereo) - loud[0]) // 44100)
PY
}

# One run of the show: record while it plays, compare, end it with Escape.
play_and_compare() {
    e2e_launch "$program" "${runner[@]}"
    e2e_click_start
    parec -d "$sink.monitor" --format=s16le --rate=44100 --channels=2 --raw >"$e2e_tmp/recording.raw" &
    recorder_pid=$!
    show="$(e2e_wait_window "$e2e_show_title" "$appear_seconds")" || e2e_fail "the show's window did not open"
    local deadline=$((SECONDS + record_seconds))
    while [ "$(recorded_sound_seconds)" -lt "$sound_seconds" ] && [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$e2e_program_pid" 2>/dev/null || break
        sleep 1
    done
    kill "$recorder_pid" 2>/dev/null
    wait "$recorder_pid" 2>/dev/null
    recorder_pid=""

    [ -n "${AUDIO_E2E_KEEP:-}" ] && cp "$e2e_tmp/recording.raw" "$e2e_tmp/reference.wav" "$AUDIO_E2E_KEEP"/
    local matched=0
    "$python" "$e2e_dir/correlate_audio.py" "$e2e_tmp/recording.raw" "$e2e_tmp/reference.wav" \
        --threshold "$threshold" --skip "$skipped_seconds" --gaps "$most_gaps" || matched=1

    xdotool key --window "$show" Escape 2>/dev/null
    e2e_wait_exit 30
    [ "$e2e_exit_code" = 0 ] || e2e_fail "the show ended with $e2e_exit_code after Escape"
    return "$matched"
}

e2e_start_display 1280x720
# A second run only when the first did not match: a machine loaded by other work can starve the
# sound path outside the program (Wine's mixer above all) for whole seconds. A fault of the program
# itself (wrong music, rate or order) fails every run the same way.
play_and_compare || {
    echo "no match; once more"
    play_and_compare
} || e2e_fail "the sound played does not match the module"
echo "PASS"
