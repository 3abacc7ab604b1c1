# shellcheck shell=bash
# shellcheck disable=SC2154  # e2e_tmp comes from e2e_lib.sh, sourced first
# A sound server of the script's own, with one null sink, in a folder of the e2e temporary
# directory: it can be killed under a running program without touching anybody else's sound.
# Which server is $E2E_SOUND_SERVER: pulse (PulseAudio, the default) or pipewire (PipeWire with
# WirePlumber and its PulseAudio layer, on a session bus of its own). Both serve libpulse clients.
# Source it after e2e_lib.sh.
#
#   private_pulse_start      starts the server; PULSE_SERVER points the programs started from
#                            here at it; its processes in $private_pulse_pids
#   private_pulse_kill       kills it at once, as a crashed sound server goes
#   private_pulse_sink <name>  loads a null sink so named on the server in use, waits until it is
#                            listed and prints its module's number
#   private_pulse_wait_sound <sink> <s> <when>
#                            records the sink in short pieces until one holds sound (at most
#                            s seconds), or fails on silence
#   private_pulse_record <sink> <when>
#                            records 5 s of the sink and fails on silence; with $E2E_XM2WAV and
#                            $E2E_MODULE set, also when the music is not where the show's clock
#                            (counters lines taken while recording) says it was
#   private_pulse_show <s> <program> [runner...]
#                            the server, a 640x480 screen and the program, Start clicked and the
#                            show's window waited for (at most s seconds; left in $e2e_show); all
#                            stopped on exit
#
# The server is stopped on exit through e2e_cleanup's trap being replaced: call private_pulse_stop
# from your own trap if you set one.

private_pulse_server="${E2E_SOUND_SERVER:-pulse}"
private_pulse_pids=()
private_pulse_dir="$e2e_tmp/sound-server"

# The commands each server needs, and the socket its PulseAudio clients connect to.
private_pulse_programs() {
    case "$private_pulse_server" in
        pulse) echo pulseaudio ;;
        pipewire) echo pipewire wireplumber pipewire-pulse dbus-daemon ;;
        *) e2e_fail "unknown sound server '$private_pulse_server' (pulse or pipewire)" ;;
    esac
}

private_pulse_launch() {
    local dir="$private_pulse_dir"
    case "$private_pulse_server" in
        pulse)
            export PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state"
            export PULSE_SERVER="unix:$dir/runtime/native"
            pulseaudio --daemonize=no --exit-idle-time=-1 -n --disable-shm=yes --use-pid-file=no \
                --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/runtime/native" \
                >>"$dir/server.log" 2>&1 &
            private_pulse_pids=($!)
            ;;
        pipewire)
            # PipeWire finds its own socket and its layer's in the runtime folder.
            export XDG_RUNTIME_DIR="$dir/runtime" PULSE_SERVER="unix:$dir/runtime/pulse/native"
            if [ -z "${private_pulse_bus:-}" ]; then
                private_pulse_bus="$(dbus-daemon --session --fork --print-address=1 --print-pid=1)" ||
                    e2e_fail "no session bus for PipeWire"
                export DBUS_SESSION_BUS_ADDRESS="${private_pulse_bus%%$'\n'*}"
            fi
            pipewire >>"$dir/server.log" 2>&1 &
            private_pulse_pids=($!)
            # Its session manager and its PulseAudio layer are its clients: they need its socket.
            for _ in $(seq 100); do
                [ -S "$dir/runtime/pipewire-0" ] && break
                sleep 0.1
            done
            wireplumber >>"$dir/server.log" 2>&1 &
            private_pulse_pids+=($!)
            pipewire-pulse >>"$dir/server.log" 2>&1 &
            private_pulse_pids+=($!)
            ;;
    esac
}

private_pulse_start() {
    local program
    for program in $(private_pulse_programs) pactl; do
        command -v "$program" >/dev/null || e2e_skip "$program is not installed (the $private_pulse_server row)"
    done
    mkdir -p "$private_pulse_dir/runtime" "$private_pulse_dir/state"
    chmod 700 "$private_pulse_dir/runtime"
    private_pulse_launch
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    pactl info >/dev/null 2>&1 ||
        e2e_fail "the private $private_pulse_server server did not start: $(tail -n 3 "$private_pulse_dir/server.log")"
    private_pulse_sink private_sink >/dev/null
    pactl set-default-sink private_sink >/dev/null 2>&1
    export SDL_AUDIODRIVER=pulseaudio
}

private_pulse_end() {
    local signal="$1" pid
    for pid in "${private_pulse_pids[@]}"; do kill "$signal" "$pid" 2>/dev/null; done
    for pid in "${private_pulse_pids[@]}"; do wait "$pid" 2>/dev/null; done
    private_pulse_pids=()
}

private_pulse_kill() { private_pulse_end -9; }

private_pulse_stop() {
    private_pulse_end -TERM
    if [ -n "${private_pulse_bus:-}" ]; then
        kill "${private_pulse_bus##*$'\n'}" 2>/dev/null
        private_pulse_bus=""
    fi
}

private_pulse_sink() {
    pactl load-module module-null-sink sink_name="$1" || e2e_fail "the sound server made no null sink"
    # PipeWire makes the sink a moment after the module is loaded.
    for _ in $(seq 50); do
        pactl list short sinks | grep -q "	$1	" && return 0
        sleep 0.1
    done
    e2e_fail "the null sink $1 did not appear"
}

# The RMS amplitude of a raw recording (44.1 kHz, 16-bit stereo), as sox's stat gives it.
private_pulse_rms() {
    sox -t raw -r 44100 -e signed -b 16 -c 2 "$1" -n stat 2>&1 | sed -n 's/^RMS *amplitude: *//p'
}

private_pulse_heard() { awk -v r="${1:-0}" 'BEGIN { exit !(r > 0.01) }'; }

private_pulse_wait_sound() {
    local sink="$1" seconds="$2" when="$3" piece="$e2e_tmp/piece-$1.raw" rms=""
    # Each piece is a new recording stream: one connected to a sink still suspended may hear
    # nothing after it wakes (PipeWire).
    local deadline=$((SECONDS + seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        timeout 1 parec -d "$sink.monitor" --latency-msec=50 --format=s16le --rate=44100 --channels=2 >"$piece"
        rms="$(private_pulse_rms "$piece")"
        private_pulse_heard "$rms" && return 0
    done
    echo "the server's sinks and streams then:"
    pactl list short sinks
    pactl list short sink-inputs
    e2e_show_counters
    e2e_fail "silence $when for ${seconds} s (RMS ${rms:-none})"
}

# Prints, once <done> exists, the moment the recording <file> began on the monotonic clock. Each
# look at the file bounds that moment from above: every byte in it had been heard by the time
# read after the look. The recorder may fall behind on a busy machine and write what it holds in
# bursts, and the looker may sleep between its look and its clock; the smallest bound is the start.
private_pulse_recording_start() {
    /usr/bin/python3 -c 'import os, sys, time
start = None
while True:
    done = os.path.exists(sys.argv[2])
    size = os.path.getsize(sys.argv[1])
    bound = time.monotonic() - size / 176400
    if size > 0 and (start is None or bound < start):
        start = bound
    if done:
        break
    time.sleep(0.005)
print("" if start is None else start)' "$1" "$2"
}

# The show's position nearest a moment: "<audio_seconds> <heard_at_s>" lines on stdin, the moment
# as $1; prints the song position heard at the moment, by the line stamped closest to it.
private_pulse_position_at() {
    awk -v t="$1" '{ d = $2 - t; if (d < 0) d = -d; if (NR == 1 || d < best) { best = d; at = $1 - ($2 - t) } }
        END { print at }'
}

private_pulse_record() {
    local sink="$1" when="$2" recording="$e2e_tmp/recording-$1.raw" done="$e2e_tmp/recorded-$1" rms started
    rm -f "$done"
    timeout 5 parec -d "$sink.monitor" --latency-msec=50 --format=s16le --rate=44100 --channels=2 >"$recording" &
    local recorder=$!
    # The recording's start and the show's positions on one clock, the monotonic one. The show's
    # clock holds while its sound server runs dry (the sound holds too), so each second of the
    # recording is placed by the position read nearest it, not by one read seconds away.
    private_pulse_recording_start "$recording" "$done" >"$e2e_tmp/started-$1" &
    local looker=$! positions=() counters
    for _ in $(seq 8); do
        sleep 0.5
        counters="$(e2e_show_counters)"
        positions+=("$(e2e_counter audio_seconds "$counters") $(e2e_counter heard_at_s "$counters")")
    done
    wait "$recorder"
    touch "$done"
    wait "$looker"
    started="$(cat "$e2e_tmp/started-$1")"
    [ -n "$started" ] || e2e_fail "the recorder heard nothing $when"
    rms="$(private_pulse_rms "$recording")"
    echo "sound $when: RMS $rms"
    private_pulse_heard "$rms" || e2e_fail "silence $when (RMS ${rms:-none})"
    [ -n "${E2E_KEEP:-}" ] && cp "$recording" "$E2E_KEEP"/
    [ -n "${E2E_XM2WAV:-}" ] || return 0
    [ -e "$e2e_tmp/reference.wav" ] ||
        "$E2E_XM2WAV" --seconds 150 "$E2E_MODULE" "$e2e_tmp/reference.wav" >/dev/null || e2e_fail "xm2wav failed"
    # Within half a second: music from where the sound stopped is seconds away. One second is
    # compared, every half second of the recording until one matches: a busy server drops sound
    # now and then (PipeWire many times a second under load), and PulseAudio's null sink replays a
    # few tens of milliseconds a while after a stream moved (with paplay too); either spoils the
    # second it falls in.
    /usr/bin/python3 -c 'import numpy' 2>/dev/null || e2e_skip "numpy is not installed"
    local start skip middle
    for skip in 0.1 0.6 1.1 1.6 2.1 2.6 3.1; do
        # The song's position at the recording's first sample, by the reading nearest this second.
        middle="$(awk -v s="$started" -v k="$skip" 'BEGIN { print s + k + 0.5 }')"
        start="$(printf '%s\n' "${positions[@]}" | private_pulse_position_at "$middle")"
        start="$(awk -v p="$start" -v m="$middle" -v s="$started" 'BEGIN { print p - (m - s) }')"
        /usr/bin/python3 "$e2e_dir/sound_offset.py" "$recording" "$e2e_tmp/reference.wav" --skip "$skip" \
            --start "$start" --tolerance 22050 --search 44100 --length 1 --threshold 0.8 && return 0
    done
    e2e_fail "the music $when is not where the show's clock is"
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
