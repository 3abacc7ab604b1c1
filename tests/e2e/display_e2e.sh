#!/usr/bin/env bash
# Where the dialog and the show go in each kind of desktop session, and that the show draws there.
# Usage: display_e2e.sh <session> <program>
#   x11            a bare X server only: both are X windows; the show ends on SIGTERM
#   wayland        a Wayland compositor only: both are its clients; the show ends on Escape
#   both           DISPLAY and WAYLAND_DISPLAY set, as in a GNOME or KDE session: the show goes
#                  native on Wayland, not to the X server beside it; it ends on Escape
#   wayland-close  as wayland, the show in a window: it has a title bar, and its close box ends it
# The compositor is weston with its X11 backend inside the test's Xvfb, which gives it a seat
# (keyboard and pointer) as a desktop has; a headless weston has none. Start is pressed through
# the accessibility bus (press_start.py), which finds the dialog's button wherever the compositor
# put the dialog. Keys and clicks reach a Wayland show as a user's do: through weston's window
# on the X screen, with X's test extension. The sound goes to SDL's dummy device: no sound server
# is asked.
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

[ $# -ge 2 ] || {
    echo "usage: $0 x11|wayland|both|wayland-close <program>" >&2
    exit 2
}
session="$1"
program="$2"
ending=escape
case "$session" in
    x11) ending=terminate ;;
    wayland-close)
        session=wayland
        ending=close-box
        ;;
esac
readonly appear_seconds=90

[ -e "$program" ] || e2e_skip "no program at $program (build its preset first)"
for tool in weston dbus-daemon /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || e2e_skip "AT-SPI's Python binding is not installed"

weston_pid=""
weston_window=""
bus_pid=""
stop_session() {
    e2e_cleanup
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
}
trap stop_session EXIT

export XDG_RUNTIME_DIR="$e2e_tmp/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
bus="$(dbus-daemon --session --fork --print-address=1 --print-pid=1)" || e2e_fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS="${bus%%$'\n'*}"
bus_pid="${bus##*$'\n'}"
export SDL_AUDIODRIVER=dummy PULSE_SERVER="unix:$e2e_tmp/no-server"
unset WAYLAND_DISPLAY GDK_BACKEND SDL_VIDEODRIVER

# The X-only session is a bare server, as xinit starts one: no other client holds it. Such a server
# resets when its last client leaves and turns away those that come meanwhile; with -terminate it
# ends instead, so a show that lets go of it between its probe and its windows finds it gone.
x_options=()
[ "$session" = x11 ] && x_options=(-terminate)
e2e_start_display 1280x800 "${x_options[@]}"
if [ "$session" != x11 ]; then
    export WAYLAND_DISPLAY=velqorn-e2e
    weston --backend=x11-backend.so --use-pixman --width=1024 --height=700 --socket="$WAYLAND_DISPLAY" \
        --idle-time=0 >"$e2e_tmp/weston.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
        sleep 0.1
    done
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || e2e_fail "weston did not start: $(tail -n 3 "$e2e_tmp/weston.log")"
    # Weston's own window on the X screen takes the keys and clicks for its clients: X's focus on
    # it, and the pointer on its panel, away from the windows and from the launcher's tooltip.
    for _ in $(seq 100); do
        weston_window="$(xwininfo -root -tree | awk '/"Weston Compositor/ { print $1; exit }')"
        [ -n "$weston_window" ] && break
        sleep 0.1
    done
    [ -n "$weston_window" ] || e2e_fail "weston's window is not on the X screen"
    xdotool mousemove --window "$weston_window" 512 16 windowfocus --sync "$weston_window" ||
        e2e_fail "weston's window took no focus"
fi
x_display="$DISPLAY"
[ "$session" = wayland ] && unset DISPLAY

e2e_launch "$program"
start_options=()
[ "$ending" = close-box ] && start_options=(--windowed)
/usr/bin/python3 "$e2e_dir/press_start.py" "$appear_seconds" "${start_options[@]}" ||
    e2e_fail "the dialog's Start could not be pressed"

# The show answers SIGUSR1 from the moment it starts making its window: its handler is in the
# process's caught signals then (SIGUSR1 is signal 10, bit 9), and until then the signal would end it.
counters_answered() {
    local caught
    caught="$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$e2e_program_pid/status" 2>/dev/null)"
    [ -n "$caught" ] && (((16#$caught >> 9) & 1))
}
for _ in $(seq "$((appear_seconds * 4))"); do
    counters_answered && break
    kill -0 "$e2e_program_pid" 2>/dev/null || e2e_fail "the show ended after Start"
    sleep 0.25
done
counters_answered || e2e_fail "the show did not start after Start"

# Frames counted by the show, twice, a while apart: it draws, wherever it is.
first=""
for _ in $(seq "$((appear_seconds * 2))"); do
    first="$(e2e_show_counters)"
    [ "$(e2e_counter frames "$first")" -gt 0 ] && break
    sleep 0.5
done
[ "$(e2e_counter frames "$first")" -gt 0 ] || e2e_fail "the show drew no frame: $first"
sleep 2
second="$(e2e_show_counters)"
echo "counters: $second"
[ "$(e2e_counter frames "$second")" -gt "$(e2e_counter frames "$first")" ] || e2e_fail "the show's frames did not count up"

# The X screen's windows: the show's is there only in an X11 session.
x_windows="$(DISPLAY="$x_display" xwininfo -root -tree 2>/dev/null)"
if [ "$session" = x11 ]; then
    grep -q '"Velqorn BBQ 2010' <<<"$x_windows" || e2e_fail "the show's window is not on the X screen"
else
    grep -qi '"velqorn bbq 2010' <<<"$x_windows" && e2e_fail "the show went to the X screen, not to Wayland"
fi

# The show's close box in a picture of weston's window, "X Y" within it.
close_box() {
    local window="$1" geometry size at
    geometry="$(DISPLAY="$x_display" xdotool getwindowgeometry "$window")"
    size="$(sed -n 's/^ *Geometry: *//p' <<<"$geometry")"
    at="$(sed -n 's/^ *Position: *\([0-9]*\),\([0-9]*\).*/\1,\2/p' <<<"$geometry")"
    ffmpeg -loglevel error -f x11grab -video_size "$size" -i "$x_display+$at" -frames:v 1 -f rawvideo \
        -pix_fmt rgb24 - | /usr/bin/python3 "$e2e_dir/find_close_box.py" "${size%x*}" "${size#*x}"
}

# The title bar is drawn by the window's decorations, which may come a few frames after the show's
# first: looked for until it is there, as a user's eye waits for it.
wait_close_box() {
    local box
    for _ in $(seq 40); do
        box="$(close_box "$1" 2>"$e2e_tmp/close_box.err")" && {
            echo "$box"
            return 0
        }
        sleep 0.5
    done
    cat "$e2e_tmp/close_box.err" >&2
    return 1
}

case "$ending" in
    terminate)
        kill -TERM "$e2e_program_pid"
        ;;
    escape)
        DISPLAY="$x_display" xdotool key Escape
        ;;
    close-box)
        command -v ffmpeg >/dev/null || e2e_skip "ffmpeg is not installed (a picture of the screen)"
        box="$(wait_close_box "$weston_window")" || e2e_fail "no close box on the show's window"
        echo "close box at $box"
        # A user's mouse comes into weston's window from outside, onto the title bar, then onto the
        # box. Weston's X11 backend moves its own pointer by the X pointer's moves since it came
        # in; in about half the runs the pointer put on the panel above stays at weston's 0,0
        # while the backend counts from the panel, and every later point is off by that much.
        # Coming in anew, from the X screen's far corner (weston's 1024x700 window is at its top
        # left), puts both on the same point.
        read -r box_x box_y <<<"$box"
        DISPLAY="$x_display" xdotool mousemove --sync 1279 799 \
            mousemove --window "$weston_window" --sync "$((box_x / 2))" "$box_y" \
            mousemove --window "$weston_window" --sync "$box_x" "$box_y" click 1
        ;;
esac
e2e_wait_exit 30
[ "$e2e_exit_code" = 0 ] || e2e_fail "exit code $e2e_exit_code after the $ending, expected 0 (124: still running)"
echo "PASS"
