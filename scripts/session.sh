# shellcheck shell=bash
# The desktop the tests and the show need on a machine without one: Xvfb and a PulseAudio
# null sink. Sourced by scripts/test and scripts/run.

session_started=()

start_session() {
    if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=:99
        if ! xdpyinfo >/dev/null 2>&1; then
            # -noreset: as a desktop's server, whose window manager never leaves, it does not
            # reset whenever its last client (a test) leaves, turning away the next one meanwhile.
            Xvfb "$DISPLAY" -screen 0 1280x720x24 -nolisten tcp -noreset >/dev/null 2>&1 &
            session_started+=($!)
            for _ in $(seq 50); do
                xdpyinfo >/dev/null 2>&1 && break
                sleep 0.1
            done
        fi
    fi
    if ! pactl info >/dev/null 2>&1; then
        pulseaudio -D --exit-idle-time=-1 -n --load="module-null-sink sink_name=nullsink" \
            --load="module-native-protocol-unix" >/dev/null 2>&1 || true
        for _ in $(seq 50); do
            pactl info >/dev/null 2>&1 && break
            sleep 0.1
        done
        pactl set-default-sink nullsink >/dev/null 2>&1 || true
        session_pulse=1
    fi
    export WINEDEBUG=-all
    # The Windows build's tests run in a Wine prefix of their own, made once: the first start of
    # Wine in a new prefix takes a while, and its server must be gone before the tests start theirs.
    export WINEPREFIX=${WINEPREFIX:-$HOME/.wine-velqorn}
    if [ ! -f "$WINEPREFIX/system.reg" ] && command -v wineboot >/dev/null; then
        timeout 300 wineboot -i >/dev/null 2>&1 || true
        timeout 60 wineserver -w >/dev/null 2>&1 || true
    fi
}

stop_session() {
    { [ -n "${session_pulse:-}" ] && pulseaudio --kill >/dev/null 2>&1; } || true
    for pid in "${session_started[@]}"; do kill "$pid" 2>/dev/null || true; done
    wineserver -k >/dev/null 2>&1 || true
}
