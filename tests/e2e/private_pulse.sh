# shellcheck shell=bash
# shellcheck disable=SC2154  # e2e_tmp comes from e2e_lib.sh, sourced first
# A PulseAudio server of the script's own, with one null sink, in a folder of the e2e temporary
# directory: it can be killed under a running program without touching anybody else's sound.
# Source it after e2e_lib.sh.
#
#   private_pulse_start      starts the server; PULSE_SERVER points the programs started from
#                            here at it; its process id in $private_pulse_pid
#   private_pulse_kill       kills it at once, as a crashed sound server goes
#   private_pulse_show <s> <program> [runner...]
#                            the server, a 640x480 screen and the program, Start clicked and the
#                            show's window waited for (at most s seconds; left in $e2e_show); both
#                            stopped on exit
#
# The server is stopped on exit through e2e_cleanup's trap being replaced: call private_pulse_stop
# from your own trap if you set one.

private_pulse_pid=""

private_pulse_start() {
    { command -v pulseaudio >/dev/null && command -v pactl >/dev/null; } || e2e_skip "PulseAudio is not installed"
    local dir="$e2e_tmp/pulse"
    mkdir -p "$dir/runtime" "$dir/state"
    export PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state"
    export PULSE_SERVER="unix:$dir/runtime/native"
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --disable-shm=yes --use-pid-file=no \
        --load="module-null-sink sink_name=private_sink" \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/runtime/native" \
        >"$dir/server.log" 2>&1 &
    private_pulse_pid=$!
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    pactl info >/dev/null 2>&1 || e2e_fail "the private PulseAudio server did not start: $(tail -n 3 "$dir/server.log")"
    pactl set-default-sink private_sink >/dev/null 2>&1
    export SDL_AUDIODRIVER=pulseaudio
}

private_pulse_kill() {
    [ -n "$private_pulse_pid" ] || return 0
    kill -9 "$private_pulse_pid" 2>/dev/null
    wait "$private_pulse_pid" 2>/dev/null
    private_pulse_pid=""
}

private_pulse_stop() {
    [ -n "$private_pulse_pid" ] || return 0
    kill "$private_pulse_pid" 2>/dev/null
    wait "$private_pulse_pid" 2>/dev/null
    private_pulse_pid=""
}

private_pulse_show() {
    local show_seconds="$1"
    shift
    trap 'e2e_cleanup; private_pulse_stop' EXIT
    private_pulse_start
    e2e_start_display 640x480
    e2e_launch "$@"
    e2e_start_show "$show_seconds"
}
