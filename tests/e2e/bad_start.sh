#!/usr/bin/env bash
# Start conditions the show cannot work in end with exit code 0, never with a crash or a hang; on
# Linux a session without a display ends with one line saying so and why, and exit code 1.
# Usage: bad_start.sh <condition> <program> [runner...]   (runner: e.g. wine for the Windows build)
#   no-display         no X display at all (nor a Wayland one)
#   stale-display      DISPLAY names a screen that is not there (Linux build)
#   seatless-wayland   only a Wayland compositor that offers no seat, a headless weston (Linux build)
#   no-gtk-backend     an X server, and the user's GDK_BACKEND naming Wayland, where none answers: the
#                      user's choice stands, and the dialog that cannot open is no Cancel (Linux build)
#   no-gl              a screen without GLX: after Start no OpenGL context can be made
#   no-video           SDL without a video driver that can make a GL window (Linux build)
#   missing-extension  a driver without ARB shader objects: after Start a message box naming what
#                      is missing stands over the show's window; once it is answered the show ends
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ $# -ge 2 ] || {
    echo "usage: $0 <condition> <program> [runner...]" >&2
    exit 2
}
condition="$1"
program="$2"
shift 2
runner=("$@")

readonly appear_seconds=90
readonly exit_seconds=30

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"

expect_clean_exit() {
    e2e_wait_exit "$exit_seconds"
    [ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code under $condition, expected 0 (124: still running)"
}

expect_no_display_exit() { # expect_no_display_exit <words of the reason>
    e2e_wait_exit "$exit_seconds"
    [ -n "$e2e_uses_wine" ] && [ "$e2e_exit_code" = 0 ] && return 0
    [ "$e2e_exit_code" = 1 ] || e2e_fail "exit code $e2e_exit_code under $condition, expected 1 (124: still running)"
    grep -q "^velqorn-bbq: no display to show on: .*$1" "$e2e_log" ||
        e2e_fail "no line saying '$1' on stderr under $condition"
    cat "$e2e_log"
}

# Windows of exactly this name, as ids. xwininfo lists them all: xdotool's search passes over
# SDL's message boxes.
windows_named() {
    xwininfo -root -tree 2>/dev/null | sed -n "s/^ *\(0x[0-9a-f]*\) \"$1\": .*/\1/p"
}

# The message box carries the show window's name and stands over it: it is transient for it.
message_box() {
    local ids id owner
    ids="$(windows_named 'Velqorn BBQ 2010')"
    for id in $ids; do
        owner="$(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')"
        if [ -n "$owner" ] && echo "$ids" | grep -qx "$owner"; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

wait_message_box() {
    local waited=0
    while [ "$waited" -lt $((appear_seconds * 4)) ]; do
        message_box && return 0
        kill -0 "$e2e_program_pid" 2>/dev/null || return 1
        sleep 0.25
        waited=$((waited + 1))
    done
    return 1
}

case "$condition" in
    no-display)
        unset DISPLAY WAYLAND_DISPLAY
        e2e_launch "$program" "${runner[@]}"
        expect_no_display_exit "neither DISPLAY nor WAYLAND_DISPLAY is set"
        ;;
    stale-display)
        unset WAYLAND_DISPLAY
        export DISPLAY=:$((500 + $$ % 400)) # no server there: e2e_start_display counts from low numbers
        e2e_launch "$program" "${runner[@]}"
        expect_no_display_exit "no X server or Wayland compositor answers"
        ;;
    seatless-wayland)
        command -v weston >/dev/null || e2e_skip "weston is not installed"
        unset DISPLAY
        export XDG_RUNTIME_DIR="$e2e_tmp/runtime" WAYLAND_DISPLAY=velqorn-e2e
        mkdir -m 700 "$XDG_RUNTIME_DIR"
        weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$e2e_tmp/weston.log" 2>&1 &
        weston_pid=$!
        trap 'kill "$weston_pid" 2>/dev/null; e2e_cleanup' EXIT
        for _ in $(seq 100); do
            [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
            sleep 0.1
        done
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || e2e_fail "weston did not start: $(tail -n 3 "$e2e_tmp/weston.log")"
        e2e_launch "$program" "${runner[@]}"
        expect_no_display_exit "offers no seat"
        ;;
    no-gtk-backend)
        e2e_start_display 1280x720
        unset WAYLAND_DISPLAY
        export GDK_BACKEND=wayland XDG_RUNTIME_DIR="$e2e_tmp/runtime" # an empty one: no compositor's socket
        mkdir -m 700 "$XDG_RUNTIME_DIR"
        e2e_launch "$program" "${runner[@]}"
        expect_no_display_exit "GTK cannot open a window"
        ;;
    no-gl)
        e2e_start_display 1280x720 -extension GLX
        e2e_launch "$program" "${runner[@]}"
        e2e_click_start
        expect_clean_exit
        ;;
    no-video)
        e2e_start_display 1280x720
        export SDL_VIDEODRIVER=dummy
        e2e_launch "$program" "${runner[@]}"
        e2e_click_start
        expect_clean_exit
        ;;
    missing-extension)
        e2e_start_display 1280x720
        export MESA_EXTENSION_OVERRIDE="-GL_ARB_shader_objects"
        e2e_launch "$program" "${runner[@]}"
        e2e_click_start
        box="$(wait_message_box)" || e2e_fail "no message box over the show's window"
        xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key --window "$box" Return 2>/dev/null
        expect_clean_exit
        ;;
    *)
        echo "unknown condition: $condition" >&2
        exit 2
        ;;
esac
echo "PASS: $condition"
